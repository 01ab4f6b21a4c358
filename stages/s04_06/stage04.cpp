// Stage 4: one step stool, two spots. On the tree's spot it reaches the
// little bird; the bird pecks the grapes down from the arbour.
#include "stages/kit/rules.h"

namespace hc::stages {

namespace {

// A spot the stool can stand on (its picture `stand`: frame 1 empty, frame 2
// the stool): the stool goes down with the stool selected, and any press while
// it stands there gives it back, the selection left as it is.
ObjectRules& stoolSpot(ObjectRules& o, const std::string& spotFlag) {
    return o
        .press("cl_1", {1}, flag(spotFlag) == 0 && selected("step_stool"),
               {set(flag(spotFlag), 1), use_up, go("stand", 2)})
        .press("cl_1", {1}, flag(spotFlag) == 1,
               {item_sound, set(flag(spotFlag), 0), store("step_stool"), go("stand", 1)});
}

}  // namespace

void defineStage04(StageBook& book) {
    Stage& st = book.stage(4);

    closed_item_gone(st, "st004_02_150", "step_stool");

    // The tree with the little bird on its low branch: only from the stool, and only once.
    stoolSpot(st.object("st004_01_146"), "st004_02_flg")
        .frame(1, {stop, take_main, arm("cl_2"), arm("cl_1")})
        .every_other_frame({stop})
        .press("cl_2", {1}, flag("st004_02_flg") == 1 && flag("st004_03_flg") == 0,
               {set(flag("st004_03_flg"), 1), pick_up("little_bird"), hide("bird")});

    // The arbour with the grapes out of reach.
    stoolSpot(st.object("st004_04_148"), "st004_01_flg")
        .frame(1, {stop, take_main, arm("cl_1"), arm("cl_2")})
        .frame(2, {play_on})   // reaching from the stool, in vain
        .frame(16, {go(1)})    // back where the reach began
        .frame(17, {play_on})  // the bird pecks the bunch down
        .frame(39, {stop, arm("cl_3")})
        .frame(40, {stop})
        .press("cl_2", {1}, selected("little_bird"), {use_up, play_from(17)})
        .press("cl_2", {1}, flag("st004_01_flg") == 1, {play_from(2)})
        .press("cl_3", {39}, {pick_up("grapes"), step});

    st.character("st004_03_151", kDelayLate,
                 {{"little_bird", 2, 4, fails}, {"grapes", 5, 7, clears}, {"step_stool", 8, 10, fails}});
    st.still("st004_stand");
}

}  // namespace hc::stages
