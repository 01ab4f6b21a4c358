// Stage 15: the small hammer frees the mouse from the ice and knocks the
// pipe's gate open; the mouse fetches the cheese through the pipe, and the
// tap washes it clean. The mouse hole is a trap: what comes out of it is rotten.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage15(StageBook& book) {
    Stage& st = book.stage(15);

    // The small hammer on its shelf; it is never used up.
    item_gone(st, "st015_270", "small_hammer");

    // The block of ice with the mouse frozen in it: four strikes, the hammer
    // kept selected, then the mouse.
    st.object("st015_267")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop, arm("cl_3")})
        .frame(4, {stop, arm("cl_4")})
        .frame(5, {stop, arm("cl_5")})
        .frame(6, {stop})
        .press("cl_1", {1}, selected("small_hammer"), {step})
        .press("cl_2", {2}, selected("small_hammer"), {step})
        .press("cl_3", {3}, selected("small_hammer"), {step})
        .press("cl_4", {4}, selected("small_hammer"), {step})
        .press("cl_5", {5}, {pick_up("mouse"), step});

    // The pipe: the hammer knocks its gate open (3) and shut (2) again; its
    // mouth cl_1 lies over both frames and takes the mouse only while open.
    st.object("st015_271")
        .frame(1, {take_main, set(field("pipe_flg"), 0), play_on})
        .frame(2, {stop, arm("cl_1"), arm("cl_2")})
        .frame(3, {stop, arm("cl_3")})
        .frame(4, {play_on})  // the mouse runs through, 4 to 11
        .frame(12, {stop, arm("cl_4")})
        .frame(13, {stop})
        .press("cl_1", {2, 3}, selected("mouse") && field("pipe_flg") == 1, {use_up, play_from(4)})
        .press("cl_2", {2}, selected("small_hammer"), {set(field("pipe_flg"), 1), step})
        .press("cl_3", {3}, selected("small_hammer"), {set(field("pipe_flg"), 0), step_back})
        .press("cl_4", {12}, {pick_up("dirty_cheese"), step});

    // The mouse hole: it takes the mouse too, and sends out rotten cheese.
    st.object("st015_274")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})  // the mouse's run, 3 to 18
        .frame(19, {stop, arm("cl_2")})
        .frame(20, {stop})
        .press("cl_1", {2}, selected("mouse"), {use_up, play_from(3)})
        .press("cl_2", {19}, {pick_up("rotten_cheese"), step});

    // The tap over the basin: a press turns it on; washing keeps it running,
    // any other press turns it off. The washed item lands in the first empty slot.
    st.object("st015_265")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .press("cl_1", {2}, {step})
        .press("cl_2", {3}, selected("dirty_cheese"), {use_up, pick_up("cheese")})
        .press("cl_2", {3}, selected("rotten_dirty_cheese"), {use_up, pick_up("rotten_cheese")})
        .press("cl_2", {3}, otherwise, {step_back});

    // The mud puddle: it never changes, so it dirties as often as it is used.
    st.object("st015_276")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .press("cl_1", {2}, selected("cheese"), {use_up, pick_up("dirty_cheese")})
        .press("cl_1", {2}, selected("rotten_cheese"), {use_up, pick_up("rotten_dirty_cheese")});

    // The dirty and the rotten cheese share one run; item_num still tells them apart.
    st.character("st015_278", kDelayLate,
                 {{"dirty_cheese", 2, 4, fails},
                  {"cheese", 5, 7, clears},
                  {"rotten_cheese", 2, 4, fails},
                  {"rotten_dirty_cheese", 8, 10, fails},
                  {"mouse", 11, 13, fails},
                  {"small_hammer", 14, 16, fails}});
}

}  // namespace hc::stages
