// Stage 7: the cherry tree by the muddy pond gives its cherries only while
// exactly three of the pots on the shelf are filled, with stones or with
// bottles of pond water. A fourth filling loses them for good.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage07(StageBook& book) {
    Stage& st = book.stage(7);

    // The count of filled pots starts afresh with the stage.
    st.clip("st007mc_198").frame(1, {stop, set(flag("st007_01_flg"), 0)});

    // Stones and empty bottles lying about.
    item_gone(st, "st007_01_202", "stone");
    item_gone(st, "st007_02_199", "empty_bottle");

    // A pot on the shelf: one filling, then it keeps showing it. The pots lie
    // in the shelf, so the count is a flag of the container two levels up.
    st.object("st007_03_201")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frames(2, 3, {stop})
        .press("cl_1", {1}, selected("stone"), {use_up, go(2), add(flag("st007_01_flg"), 1)})
        .press("cl_1", {1}, selected("muddy_water_bottle"), {use_up, go(3), add(flag("st007_01_flg"), 1)});

    // The tree over the pond: the pond fills every empty bottle, the
    // cherries come down only while the count is exactly three.
    st.object("st007_04_200")
        .frame(1, {stop, take_main, arm("cl_2"), arm("cl_1")})
        .frame(2, {stop})
        .press("cl_2", {1}, selected("empty_bottle"), {use_up, pick_up("muddy_water_bottle")})
        .press("cl_1", {1}, flag("st007_01_flg") == 3, {pick_up("cherries"), go(2)});

    st.character("st007_chara_203", kDelayLate,
                 {{"muddy_water_bottle", 2, 4, fails}, {"cherries", 5, 7, clears}, {"stone", 8, 10, fails}});
}

}  // namespace hc::stages
