// Stage 1: a basket with two bananas, one rotten and one fresh.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage01(StageBook& book) {
    Stage& st = book.stage(1);

    // The banana basket: closed, then its close-up with both bananas.
    st.object("st001_01_124")
        .frame(1, {stop, arm("cl_1")})
        .frame(2, {stop, arm("cl_2_1"), arm("cl_2_2"),
                   when(flag("st001_01_flg") == 1, {hide("st001_04")}),
                   when(flag("st001_02_flg") == 1, {hide("st001_05")})})
        .frame(3, {stop, arm("cl_3")})
        .press("cl_1", {1}, flag("st001_01_flg") >= 1, {go(3)})
        .press("cl_1", {1}, otherwise, {go(2)})
        .press("cl_2_1", {2}, flag("st001_01_flg") == 0,
               {hide("st001_04"), pick_up("rotten_banana"), set(flag("st001_01_flg"), 1)})
        .press("cl_2_2", {2}, flag("st001_02_flg") == 0,
               {hide("st001_05"), pick_up("fresh_banana"), set(flag("st001_02_flg"), 1)})
        .press("cl_3", {3}, {go(1)});

    st.character("st001_03_125", kDelayEarly,
                 {{"rotten_banana", 2, 4, fails}, {"fresh_banana", 6, 8, clears}});
}

}  // namespace hc::stages
