// Stage 19: the critter wants a red apple. The pick hammer frees iron ore
// from the rock, the ore reddens the pond, and an apple fished out of the red
// pond comes up red; fished anywhere else it stays colourless.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage19(StageBook& book) {
    Stage& st = book.stage(19);

    passed_item_gone(st, "st019_321", "pick_hammer");  // on its stone

    passed_closed_item_gone(st, "st019_320", "fishing_rod");  // the tackle box

    st.object("st019_323")  // the rock: the hammer stays in the bar
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop, arm("cl_3")})
        .frame(4, {stop})
        .press("cl_2", {2}, selected("pick_hammer"), {deselect, go(3)})
        .press("cl_3", {3}, {pick_up("iron_ore_powder"), step});

    // The spring: fishing there brings the colourless apple up with the rod,
    // and the apple can go back in to be fished again.
    st.object("st019_329")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {play_on})
        .frame(34, {stop, arm("cl_3")})
        .frame(35, {stop, arm("cl_4")})
        .press("cl_2", {2}, selected("fishing_rod"), {use_up, step})
        .press("cl_3", {34}, {pick_up({"colourless_apple", "fishing_rod"}), step})
        .press("cl_4", {35}, selected("colourless_apple"), {use_up, go(2)});

    // The pond: what colours the apple is whether the water is red when it
    // comes up, at frame 26 of the fishing.
    const Cond soakedRed = field("wapple_flg") == 1 && shown("redwater");
    st.object("st019_325")
        .frame(1, {take_main, set(field("wapple_flg"), 0), hide("redwater"), play_on})
        .frame(2, {stop, arm("cl_2")})
        .frame(4, {play_on})
        .frame(26, {when(soakedRed, {hide("whiteapple"), show("redapple")}, {show("whiteapple"), hide("redapple")})})
        .frame(39, {stop, arm("cl_4")})
        .frame(40, {stop})
        .press("cl_2", {2}, selected("iron_ore_powder"), {use_up, show("redwater")})
        .press("cl_2", {2}, selected("colourless_apple"), {use_up, set(field("wapple_flg"), 1), show("apple_in")})
        .press("cl_2", {2}, field("wapple_flg") == 1 && selected("fishing_rod"), {use_up, play_from(4)})
        .press("cl_4", {39}, field("wapple_flg") == 1 && !shown("redwater"),
               {pick_up({"colourless_apple", "fishing_rod"}), set(field("wapple_flg"), 0), go(2)})
        .press("cl_4", {39}, field("wapple_flg") == 1 && shown("redwater"), {pick_up({"fishing_rod", "red_apple"}), step});

    st.character("st019_331", kDelayLate,
                 {{"colourless_apple", 2, 4, fails},
                  {"red_apple", 5, 7, clears},
                  {"pick_hammer", 14, 16, fails},
                  {"iron_ore_powder", 14, 16, fails},
                  {"fishing_rod", 14, 16, fails}});
}

}  // namespace hc::stages
