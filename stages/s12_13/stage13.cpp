// Stage 13: five rotten pumpkins feed the compost of the bell pepper plant,
// one each, and the plant gives its pepper once it has had all five.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage13(StageBook& book) {
    Stage& st = book.stage(13);

    // One pumpkin per vine; it picks up through the game clip above it and keeps no main_st.
    st.object("st013_01_247")
        .frame(1, {stop, arm("cl_1")})
        .frame(2, {stop})
        .press("cl_1", {1}, {pick_up("rotten_pumpkin"), go(2)});

    // The pepper plant and its compost crate: each frame counts one pumpkin
    // more and has a hotspot of its own, so a press never takes two.
    st.object("st013_246")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop, arm("cl_3")})
        .frame(4, {stop, arm("cl_4")})
        .frame(5, {stop, arm("cl_5")})
        .frame(6, {stop, arm("cl_6")})
        .frame(7, {stop})
        .press("cl_1", {1}, selected("rotten_pumpkin"), {use_up, step})
        .press("cl_2", {2}, selected("rotten_pumpkin"), {use_up, step})
        .press("cl_3", {3}, selected("rotten_pumpkin"), {use_up, step})
        .press("cl_4", {4}, selected("rotten_pumpkin"), {use_up, step})
        .press("cl_5", {5}, selected("rotten_pumpkin"), {use_up, step})
        .press("cl_6", {6}, {pick_up("tasty_bell_pepper"), step});

    st.character("st013_chara_248", kDelayLate,
                 {{"rotten_pumpkin", 2, 4, fails}, {"tasty_bell_pepper", 5, 7, clears}});
}

}  // namespace hc::stages
