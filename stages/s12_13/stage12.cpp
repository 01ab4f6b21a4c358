// Stage 12: the tired bird rests in the nest and comes back lively; it
// plucks the fruit from the tall tree, which drops into the mud unless the
// basket waits over the puddle. There is one bird, so one try.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage12(StageBook& book) {
    Stage& st = book.stage(12);

    // The hutch: opens once, then gives the bird and the basket, each once.
    st.object("st012_240")
        .frame(1, {stop, take_main, set(field("flag_1"), 0), set(field("flag_2"), 0), arm("cl_1")})
        .frame(2, {stop, arm("cl_2"), arm("cl_3")})
        .press("cl_1", {1}, {go(2)})
        .press("cl_2", {2}, field("flag_1") == 0,
               {set(field("flag_1"), 1), pick_up("tired_bird"), hide("bird"), hide("shadow2")})
        .press("cl_3", {2}, field("flag_2") == 0,
               {set(field("flag_2"), 1), pick_up("basket"), hide("cage"), hide("shadow1")});

    // The nest on the sunny stump, where the bird gets its strength back.
    st.object("st012_235")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {play_on})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .press("cl_1", {1}, selected("tired_bird"), {use_up, play_from(2)})
        .press("cl_2", {3}, {pick_up("lively_bird"), go(4)});

    // The fruit tree: cl_1b is the puddle at its foot, cl_1a the fruit in its crown.
    st.object("st012_237")
        .frame(1, {stop, take_main, set(field("cage_flg"), 0), hide("cage"), arm("cl_1a"), arm("cl_1b")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {stop})
        .press("cl_1b", {1}, field("cage_flg") == 0 && selected("basket"),
               {use_up, set(field("cage_flg"), 1), show("cage")})
        .press("cl_1a", {1}, field("cage_flg") == 0 && selected("lively_bird"), {use_up, go(2)})
        .press("cl_1a", {1}, field("cage_flg") == 1 && selected("lively_bird"), {use_up, go(4)})
        .press("cl_2", {2}, {pick_up("dirty_fruit"), go(3)})
        .press("cl_3", {4}, {pick_up("fruit"), go(5)});

    // Both birds share one reaction; item_num still tells the pictures which one it was.
    st.character("st012_chara_244", kDelayLate,
                 {{"dirty_fruit", 2, 4, fails},
                  {"fruit", 5, 7, clears},
                  {"lively_bird", 8, 10, fails},
                  {"tired_bird", 8, 10, fails},
                  {"basket", 11, 13, fails}});
}

}  // namespace hc::stages
