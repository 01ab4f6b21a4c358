// Stage 21: the big watermelon is far too big to eat whole. The mole from
// the burrow cuts it on the stump, once it has gone there; given the whole
// watermelon instead, the mole keeps it.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage21(StageBook& book) {
    Stage& st = book.stage(21);

    // Whether the mole has reached the stump.
    st.clip("st021mc_349").frame(1, {stop, set(flag("st021_01_flg"), 0)});

    // The patch: the leaf lies over the big watermelon.
    st.object("st021_360")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .press("cl_1", {2}, {pick_up("watermelon_leaf"), step})
        .press("cl_2", {3}, {pick_up("big_watermelon"), step});

    // The mole at its burrow walks to the stump; the view follows it.
    st.object("st021_357")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(14, {page_right})
        .frame(34, {set(flag("st021_01_flg"), 1), show(child_of(sibling("kirikabu"), "chara1")), play_on})
        .frame(35, {stop})
        .frame(46, {stop})
        .press("cl_1", {2}, selected("big_watermelon"), {use_up, go(46)})
        .press("cl_1", {2}, otherwise, {step});

    // The stump: the mole cuts the watermelon here once it stands by it.
    st.object("st021_352")
        .frame(1, {take_main, hide("chara1"), play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(8, {stop, arm("cl_2")})
        .frame(9, {stop})
        .press("cl_1", {2}, selected("big_watermelon") && flag("st021_01_flg") == 1, {use_up, step})
        .press("cl_2", {8}, {pick_up("cut_watermelon"), step});

    // The ground under the critter gives way under the whole watermelon.
    st.object("st021_350")
        .frame(1, {take_main, play_on})
        .frame(2, {stop})
        .frame(3, {play_on})
        .frame(43, {stop, game_over_top});

    st.character("st021_362", kDelayLate,
                 {{"cut_watermelon", 5, 7, clears}, {"big_watermelon", 14, 15, own_end},
                  {"watermelon_leaf", 16, 18, fails}})
        .frame(15, {stop, play_from(sibling("crack1"), 3)});
}

}  // namespace hc::stages
