// Stage 22: a trading chain from the pick hammer to the tasty nut. The
// squirrel trades only a polished diamond for its nut; the nutcracker
// crushes whatever it is given, a diamond too.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage22(StageBook& book) {
    Stage& st = book.stage(22);

    passed_closed_item_gone(st, "st022_365", "pick_hammer");

    // The boulder: the pick hammer splits it and stays in the bar.
    st.object("st022_367")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, selected("pick_hammer"), {deselect, pick_up("rough_diamond"), go(3)});

    // The polishing bench, good for one diamond.
    st.object("st022_368")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(19, {stop, arm("cl_2")})
        .frame(20, {stop})
        .press("cl_1", {2}, selected("rough_diamond"), {use_up, step})
        .press("cl_2", {19}, {pick_up("polished_diamond"), step});

    // The squirrel's stall: the nut for a polished diamond; a rough one is
    // handed back after a shake of the head, as often as it is offered.
    st.object("st022_375")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(39, {stop, arm("cl_2")})
        .frame(40, {stop})
        .frame(41, {play_on})
        .frame(73, {stop, arm("cl_3")})
        .press("cl_1", {2}, selected("polished_diamond"), {use_up, step})
        .press("cl_1", {2}, selected("rough_diamond"), {use_up, play_from(41)})
        .press("cl_2", {39}, {pick_up("hard_nut"), step})
        .press("cl_3", {73}, {pick_up("rough_diamond"), go(2)});

    // The nutcracker: the nut comes out tasty; a diamond is crushed to dust
    // and the cracker waits again, the nut still welcome.
    st.object("st022_377")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(39, {stop, arm("cl_2")})
        .frame(40, {stop})
        .frame(41, {play_on})
        .frame(77, {go(2)})
        .frame(78, {play_on})
        .frame(115, {go(2)})
        .press("cl_1", {2}, selected("hard_nut"), {use_up, step})
        .press("cl_1", {2}, selected("rough_diamond"), {use_up, play_from(41)})
        .press("cl_1", {2}, selected("polished_diamond"), {use_up, play_from(78)})
        .press("cl_2", {39}, {pick_up("tasty_nut"), step});

    // Both diamonds and the hard nut share one reaction; item_num tells them apart.
    st.character("st022_383", kDelayLate,
                 {{"tasty_nut", 5, 7, clears}, {"rough_diamond", 17, 19, fails}, {"polished_diamond", 17, 19, fails},
                  {"hard_nut", 17, 19, fails}, {"pick_hammer", 14, 16, fails}});
}

}  // namespace hc::stages
