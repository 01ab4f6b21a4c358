// Stage 6: one ice cream, and only the critter should have it. The dog and
// the oven are traps.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage06(StageBook& book) {
    Stage& st = book.stage(6);

    closed_item_gone(st, "st006_02_188", "ice_cream");

    // The dog in its basket: it takes the ice cream, and play is lost a little
    // later with the overlay above everything, arrows and bar still shown.
    st.object("st006_01_185")
        .frame(1, {stop, take_main, make_timer(kDelayLate), arm("cl_1")})
        .frame(2, {stop, start_timer})
        .frame(3, {stop, game_over_top})
        .every_other_frame({stop})
        .press("cl_1", {1}, selected("ice_cream"), {use_up, go(2)});

    // The oven: the ice cream melts in it and play ends at once, back on the
    // critter's page.
    st.object("st006_04_187")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop, page_snap, end_play, go(sibling("chara"), 2)})
        .every_other_frame({stop})
        .press("cl_1", {1}, {go(2)})
        .press("cl_2", {2}, selected("ice_cream"), {use_up, step});

    // Any press fails unless it brings the ice cream: both moves happen in the
    // one press, so only the clear run shows.
    st.character("st006_chara_189", kDelayLate, {{"", 2, 3, fails}, {"", 5, 7, clears}})
        .press("cl_1", {1}, selected("ice_cream"), {go(2), feed("ice_cream", 5)})
        .press("cl_1", {1}, otherwise, {go(2)});
}

}  // namespace hc::stages
