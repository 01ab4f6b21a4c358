// Stage 11: the sheet on the easel takes one drawing tool, once. The pencil
// draws a grey apple, the coloured pencils a bright one, and only the bright
// one is food; after the pencil the stage can only be lost.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage11(StageBook& book) {
    Stage& st = book.stage(11);

    // The container remembers which tool drew (1 the pencil, 2 the coloured pencils).
    st.clip("st011mc_226").frame(1, {stop, set(flag("st011_01_flg"), 0)});

    // The pen stand gives its pencil to any press.
    st.object("st011_penstand_229")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop})
        .press("cl_1", {1}, {pick_up("pencil"), go(2)});

    closed_item_gone(st, "st011_box_227", "coloured_pencils");

    // The drawing surface: the pencil is tried first.
    st.object("st011_228")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {stop})
        .press("cl_1", {1}, selected("pencil"), {set(flag("st011_01_flg"), 1), use_up, go(2)})
        .press("cl_1", {1}, selected("coloured_pencils"), {set(flag("st011_01_flg"), 2), use_up, go(4)})
        .press("cl_2", {2}, {pick_up("bw_apple"), go(3)})
        .press("cl_3", {4}, {pick_up("bright_apple"), go(5)});

    // Both drawing tools share one reaction.
    st.character("st011_chara_232", kDelayLate,
                 {{"bw_apple", 2, 4, fails},
                  {"bright_apple", 5, 7, clears},
                  {"pencil", 8, 10, fails},
                  {"coloured_pencils", 8, 10, fails}});
}

}  // namespace hc::stages
