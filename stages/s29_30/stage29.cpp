// Stage 29: the fisherman's hut. Week-old water and a small dried egg go into
// the tank, where the egg wakes as a fish for the rod; the giant clam in the
// rock pool turns the raw fish into a tasty raw oyster. The clam bites at a
// rod and drags the whole hut into the sea.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage29(StageBook& book) {
    Stage& st = book.stage(29);

    passed_closed_item_gone(st, "st029_508", "week_old_water");   // the cupboard under the window
    passed_closed_item_gone(st, "st029_511", "small_dried_egg");  // the straw basket

    // The rod on its pegs.
    st.object("st029_515")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, {pick_up("fishing_rod"), step});

    // The tank fills, takes the egg, and is fished once the egg is in; fishing
    // the dry tank brings up an old fish bone, once.
    st.object("st029_514")
        .frame(1, {take_main, set(field("fish_flg"), 0), play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop, arm("cl_3")})
        .frame(41, {stop, arm("cl_4")})
        .frame(42, {stop})
        .every_other_frame({play_on})
        .press("cl_1", {2}, selected("week_old_water"), {use_up, step})
        .press("cl_1", {2}, selected("fishing_rod") && field("fish_flg") == 0,
               {deselect, pick_up("fish_bone"), set(field("fish_flg"), 1)})
        .press("cl_2", {3}, selected("small_dried_egg"), {use_up, step})
        .press("cl_3", {4}, selected("fishing_rod"), {use_up, play_from(6)})
        .press("cl_4", {41}, {pick_up({"raw_fish", "fishing_rod"}), step});

    // The giant clam: it waits on frame 2, spits the egg back out, turns the
    // raw fish into an oyster, and bites the rod.
    st.object("st029_519")
        .frame(1, {take_main, make_timer(3), hide("water"), play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(31, {stop, end_play, start_timer})
        .frame(32, {stop, game_over_top})
        .frame(66, {go(2)})
        .frame(118, {stop, arm("cl_4")})
        .frame(119, {stop})
        .every_other_frame({play_on})
        .press("cl_1", {2}, selected("week_old_water"), {use_up, show("water")})
        .press("cl_1", {2}, selected("fishing_rod"), {use_up, play_from(5)})
        .press("cl_1", {2}, selected("small_dried_egg"), {use_up, play_from(43)})
        .press("cl_1", {2}, selected("raw_fish"), {use_up, play_from(68)})
        .press("cl_4", {118}, {pick_up("raw_oyster"), step});

    // Every feed fills in the critter's burrow beside it.
    st.character("st029_517", kDelayLate,
                 {{"raw_oyster", 5, 7, clears},
                  {"raw_fish", 11, 13, fails},
                  {"fish_bone", 2, 4, fails},
                  {"week_old_water", 14, 16, fails},
                  {"fishing_rod", 17, 19, fails},
                  {"small_dried_egg", 20, 22, fails}},
                 {hide(sibling("hole1"))});
}

}  // namespace hc::stages
