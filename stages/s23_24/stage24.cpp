// Stage 24: three holes in the garden wall, to be snipped open in the order of
// their pips; the third one, a second after its snip, hands out what the order
// earned. The cord above the critter holds a seed pod and is no place for the
// shears.
#include "stages/kit/rules.h"

namespace hc::stages {

namespace {

// A hole stuffed with vines: one snip with the shears selected, which stay in
// the bar, writes the hole's number into the snip order and starts its snip.
ObjectRules& hole(Stage& st, const char* className, int number) {
    return st.object(className)
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .press("cl_1", {2}, selected("shears"), {deselect, append(flag("hole_arr"), number), step});
}

}  // namespace

void defineStage24(StageBook& book) {
    Stage& st = book.stage(24);

    st.clip("st024mc_399").frame(1, {stop, empty_list(flag("hole_arr"))});

    st.object("st024_03_416")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop})
        .press("cl_2", {2}, {pick_up("shears"), step});

    hole(st, "st024_400", 1).frame(16, {stop});
    hole(st, "st024_408", 2).frame(16, {stop});
    // The third hole judges the order when its run reaches frame 33, thirty
    // frames after its own snip: snips made after that count for nothing.
    hole(st, "st024_411", 3)
        .frame(33, {when(list_is(flag("hole_arr"), {1, 2, 3}), {step}, {play_from(42)})})
        .frame(34, {play_on})
        .frame(40, {stop, arm("cl_2")})
        .frame(41, {stop})
        .frame(42, {play_on})
        .frame(48, {stop, arm("cl_3")})
        .frame(49, {stop})
        .press("cl_2", {40}, {pick_up("cup_noodles"), step})
        .press("cl_3", {48}, {pick_up("mud_ball"), step});

    // The cord that holds the pod: once snipped, the stage can only be lost.
    st.object("st024_413")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(16, {stop, play_from(sibling("pod"), 3)})
        .press("cl_1", {2}, selected("shears"), {deselect, step});

    // The pod falls and bursts over the critter, hidden or not: a feed in the
    // meantime hides it but does not stop it.
    st.object("st024_418")
        .frame(1, {take_main, play_on})
        .frame(2, {stop})
        .frame(3, {play_on})
        .frame(21, {stop, go(sibling("chara1"), 9), end_play, hide(Target{})});

    // The pond gives a colourless apple for the fishing rod, which this stage never hands out.
    st.object("st024_401")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_2")})
        .press("cl_2", {2}, selected("fishing_rod"), {deselect, pick_up("colourless_apple")});

    // Both feeds hide the pod first. The pod's run sends the critter to frame 9
    // whatever it was doing; a timer still counting from a feed runs on as it is.
    st.character("st024_417", kDelayLate, {{"", 5, 7, clears}, {"", 14, 16, fails}, {"", 10, 10, fails}})
        .frame(9, {stop, when(!timer_running, {start_timer})})
        .press("cl_1", {1}, selected("cup_noodles"), {hide(sibling("pod")), feed("cup_noodles", 5)})
        .press("cl_1", {1}, selected("mud_ball"), {hide(sibling("pod")), feed("mud_ball", 14)});
}

}  // namespace hc::stages
