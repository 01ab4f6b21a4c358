// Stage 5: the axe cuts the log open; the lasso and the squirrel fetch the
// strawberry down from the rock. The axe on the rope spoils it.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage05(StageBook& book) {
    Stage& st = book.stage(5);

    closed_item_gone(st, "st005_02_174", "axe");

    // The log: three cuts with the axe, which stays selected, then what was inside it.
    st.object("st005_01_175")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop, arm("cl_3")})
        .frame(4, {stop, arm("cl_4")})
        .every_other_frame({stop})
        .press("cl_1", {1}, selected("axe"), {go(2)})
        .press("cl_2", {2}, selected("axe"), {go(3)})
        .press("cl_3", {3}, selected("axe"), {go(4)})
        .press("cl_4", {4}, {pick_up({"squirrel", "lasso"}), go(5)});

    // The tall rock with the strawberry on top.
    st.object("st005_04_178")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {play_on})  // the squirrel climbs the rope
        .frame(35, {stop, arm("cl_3")})
        .frames(36, 37, {stop})
        .press("cl_1", {1}, selected("lasso"), {use_up, go(2)})
        .press("cl_2", {2}, selected("squirrel"), {use_up, play_from(3)})
        .press("cl_2", {2}, selected("axe"), {use_up, go(37)})  // the rope is cut: no way up any more
        .press("cl_3", {35}, {pick_up("strawberry"), step});

    st.character("st005_03_chara_182", kDelayLate,
                 {{"axe", 2, 4, fails}, {"strawberry", 5, 7, clears}, {"squirrel", 8, 10, fails}, {"lasso", 11, 13, fails}});
}

}  // namespace hc::stages
