// Stage 27: a woodland clearing. The axe from the tool chest splits the old
// stump in three strokes and the mushroom inside grows out; a stroke at the
// old tree instead fells it onto the critter, with the bar still in hand.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage27(StageBook& book) {
    Stage& st = book.stage(27);

    // The tool chest: opened, then the axe taken.
    passed_closed_item_gone(st, "st027_478", "axe");

    // The old tree and its stump. The first stroke decides: the stump (cl_1_a)
    // takes two more and opens; the trunk (cl_1_b) needs only two pushes more
    // and the tree comes down. The axe stays selected all along.
    st.object("st027_480")
        .frame(1, {take_main, make_timer(3), go(2)})
        .frame(2, {stop, arm("cl_1_b"), arm("cl_1_a")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {play_on})
        .frame(11, {play_on, hide(sibling("chara1"))})
        .frame(15, {play_on, page_left, show(sibling("chara1"))})
        .frame(23, {play_on, hide(sibling("chara1"))})
        .frame(39, {stop, hide(sibling("chara1")), start_timer})
        .frame(40, {stop, game_over_top})
        .frame(41, {stop, arm("cl_4")})
        .frame(42, {stop, arm("cl_5")})
        .frame(43, {play_on})
        .frame(59, {stop, arm("cl_6")})
        .frame(60, {stop})
        .every_other_frame({play_on})
        .press("cl_1_b", {2}, selected("axe"), {step})
        .press("cl_1_a", {2}, selected("axe"), {go(41)})
        .press("cl_2", {3}, {step})
        .press("cl_3", {4}, {step})
        .press("cl_4", {41}, selected("axe"), {step})
        .press("cl_5", {42}, selected("axe"), {step})
        .press("cl_6", {59}, {pick_up("mushroom"), step});

    st.character("st027_484", kDelayLate, {{"mushroom", 5, 7, clears}, {"axe", 14, 16, fails}});
}

}  // namespace hc::stages
