// Stage 16: a dry quarry. The rock drill opens three springs; set their water
// to one, two and three drops and the pear under the glass is free. One
// cracked stone beside the critter is a geyser waiting to go off.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage16(StageBook& book) {
    Stage& st = book.stage(16);

    st.clip("st016mc_279").frame(1, {stop, set(flag("st011_01_flg"), 0)});

    // The drill in its rack; it is never used up.
    st.object("st016_280")
        .frame(1, {stop, arm("cl_1")})
        .frame(2, {stop})
        .press("cl_1", {1}, {pick_up("rock_drill"), go(2)});

    // A spring: drilled once, then every press raises its water by one drop,
    // from three back to one. Its frame says its level.
    st.object("st016_281")
        .frame(1, {take_main, set(field("water_flg"), 0), play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, set(field("water_flg"), 1), arm("cl_2")})
        .frame(4, {stop, set(field("water_flg"), 2), arm("cl_3")})
        .frame(5, {stop, set(field("water_flg"), 3), arm("cl_4")})
        .press("cl_1", {2}, selected("rock_drill"), {deselect, step})
        .press("cl_2", {3}, {step})
        .press("cl_3", {4}, {step})
        .press("cl_4", {5}, {go(3)});

    // The pear under the glass: the gauges on its plinth ask for one, two and
    // three drops, read at the moment of the press.
    st.object("st016_290")
        .frame(1, {stop, arm("cl_1")})
        .frame(2, {stop})
        .press("cl_1", {1},
               field(sibling("w1"), "water_flg") == 1 && field(sibling("w2"), "water_flg") == 2 &&
                   field(sibling("w3"), "water_flg") == 3,
               {pick_up("pear"), go(2)});

    // The cracked stone: the geyser throws the critter off the page and play
    // is lost with the bar and the arrows still shown.
    st.object("st016_287")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(31, {stop, game_over_top})
        .press("cl_1", {2}, selected("rock_drill"), {deselect, hide(sibling("chara1")), step});

    st.character("st016_291", kDelayLate, {{"pear", 5, 7, clears}, {"rock_drill", 11, 13, fails}});
}

}  // namespace hc::stages
