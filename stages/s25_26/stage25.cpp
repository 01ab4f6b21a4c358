// Stage 25: a bedroom under two curtained windows. The day-and-night switch
// moves both curtains; behind them wait two fireflies. Each potted tree takes
// one, and its light shows only once the room is dark. The painted egg opens
// to chocolate for the two trees alight and the snakes' digits 6 and 4; pressed
// any sooner it cracks into a bare shell.
#include <string>

#include "stages/kit/rules.h"

namespace hc::stages {

namespace {

Cond holdsFirefly(const char* tree) { return field(sibling(tree), "insect_flg1") == 1; }

// A curtained window: the firefly stands on the frame it is reached through
// and stays away once taken.
void curtain(Stage& st, const char* className, int fireflyFrame) {
    const Words firefly = {stop, when(field("item_flg") == 1, {hide("insect")})};
    const Words on5 = fireflyFrame == 5 ? firefly : Words{stop};
    const Words on6 = fireflyFrame == 5 ? Words{stop} : firefly;
    st.object(className)
        .frame(1, {take_main, set(field("item_flg"), 0), go(4)})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, on5)
        .frame(6, on6)
        // Opened in daylight: the room brightens, and no firefly's light shows.
        .press("cl_1", {2}, {hide(sibling("shadow1")), hide(sibling("lights1")), hide(sibling("lights2")), go(5)})
        .press("cl_3", {4}, {go(6)});
}

}  // namespace

void defineStage25(StageBook& book) {
    Stage& st = book.stage(25);

    st.clip("st025mc_421").frame(1, {stop, hide("lights1"), hide("lights2")});

    // The switch: day with its first press, night with its second, and a chime each time.
    st.object("st025_438")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .press("cl_1", {2}, {chime, go(sibling("curtain1"), 2), go(sibling("curtain2"), 2), step})
        .press("cl_2", {3},
               {chime, go(sibling("curtain1"), 4), go(sibling("curtain2"), 4), show(sibling("shadow1")),
                when(holdsFirefly("tree1"), {show(sibling("lights1"))}),
                when(holdsFirefly("tree2"), {show(sibling("lights2"))}), step_back});

    curtain(st, "st025_455", 6);
    curtain(st, "st025_458", 5);

    // The firefly on a window sill, taken once.
    st.object("st025_457")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, {pick_up("firefly"), set(field(holder, "item_flg"), 1), step});

    st.object("st025_448")
        .frame(1, {take_main, set(field("insect_flg1"), 0), play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, selected("firefly"), {use_up, set(field("insect_flg1"), 1), go(3)});

    // A snake holding a digit card: every press shows the next digit, 9 back to 0.
    ObjectRules& counter = st.object("st025_450").frame(1, {take_main, set(field("num_flg"), 0), play_on});
    for (int k = 0; k <= 9; ++k) {
        const std::string hotspot = "cl_" + std::to_string(k);
        counter.frame(k + 2, {stop, arm(hotspot)});
        if (k < 9) counter.press(hotspot, {k + 2}, {set(field("num_flg"), k + 1), step});
        else counter.press(hotspot, {k + 2}, {set(field("num_flg"), 0), go(2)});
    }

    // The egg reads the trees and the snakes at the moment of its one press.
    const Cond bothTrees = holdsFirefly("tree1") && holdsFirefly("tree2");
    st.object("st025_445")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .frame(5, {stop, arm("cl_3")})
        .press("cl_1", {2},
               bothTrees && field(sibling("snake1"), "num_flg") == 6 && field(sibling("snake2"), "num_flg") == 4,
               {go(5)})
        .press("cl_1", {2}, bothTrees, {})
        .press("cl_1", {2}, otherwise, {step})
        .press("cl_2", {3}, {pick_up("eggshell"), step})
        .press("cl_3", {5}, {pick_up("chocolate_egg"), step_back});

    st.character("st025_459", kDelayLate,
                 {{"chocolate_egg", 5, 7, clears}, {"eggshell", 2, 4, fails}, {"firefly", 11, 13, fails}});
}

}  // namespace hc::stages
