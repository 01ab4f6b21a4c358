// Stage 2: a hammer from the toolbox opens the crate with the apple.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage02(StageBook& book) {
    Stage& st = book.stage(2);

    // The toolbox: closed, open with the hammer, open and empty. Its flag keeps
    // the stage-1 name on this stage's own container.
    st.object("st002_01_134")
        .frame(1, {stop, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop, arm("cl_3")})
        .press("cl_1", {1}, flag("st001_01_flg") >= 1, {go(3)})
        .press("cl_1", {1}, otherwise, {go(2)})
        .press("cl_2", {2}, {pick_up("hammer"), set(flag("st001_01_flg"), 1), go(3)})
        .press("cl_3", {3}, always, {});

    // The nailed crate: the hammer opens it, and the hammer stays selected.
    st.object("st002_02_136")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .every_other_frame({stop})
        .press("cl_1", {1}, selected("hammer"), {go(2)})
        .press("cl_2", {2}, flag("st002_02_flg") == 0,
               {hide("st002_04"), pick_up("apple"), set(flag("st002_02_flg"), 1)});

    st.character("st002_03_137", kDelayEarly, {{"hammer", 2, 4, fails}, {"apple", 5, 7, clears}});
}

}  // namespace hc::stages
