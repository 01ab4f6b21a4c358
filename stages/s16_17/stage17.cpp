// Stage 17: a marble run in the playroom. Two switches, set at random each
// time, send the ball onto the critter's head, round to the box that holds
// the mineral water, or back into the cup to try again.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage17(StageBook& book) {
    Stage& st = book.stage(17);

    st.clip("st017mc_293").frame(1, {stop, set(flag("st011_01_flg"), 0)});

    // The ball on the shelf.
    st.object("st017_294")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, {pick_up("ball"), go(3)});

    // A switch of the run: a fresh toss on every entry, a flip on every press.
    st.object("st017_01_295")
        .frame(1, {take_main, set(field("corn_flg"), 0), draw(field("num"), 2),
                   when(field("num") == 0, {set(field("corn_flg"), 0), go(2)}),
                   when(field("num") != 0, {set(field("corn_flg"), 1), go(3)})})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .press("cl_1", {2}, {set(field("corn_flg"), 1), go(3)})
        .press("cl_2", {3}, {set(field("corn_flg"), 0), go(2)});

    // The box: only the ball's run opens it; a press on it closed just rattles.
    st.object("st017_02_298")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .frame(5, {play_on})
        .frame(14, {go(2)})
        .press("cl_1", {2}, {play_from(5)})
        .press("cl_2", {3}, {pick_up("mineral_water"), go(4)});

    // The funnel at the top of the run. With the upper switch on, the ball
    // rolls onto the critter (frames 3 to 43); otherwise the lower switch
    // picks one of the two end runs.
    const Cond upperOn = field(sibling("corn1"), "corn_flg") == 1;
    const Cond lowerOn = field(sibling("corn2"), "corn_flg") == 1;
    st.object("st017_03_299")
        .frame(1, {play_on, take_main})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(10, {page_left})
        .frame(24, {hide(sibling("chara1")), end_play})
        .frame(43, {stop, game_over_top})
        .frame("to_box", {stop})
        .frame("to_cup", {stop})
        .press("cl_1", {2}, selected("ball"),
               {use_up,
                // Already on frame 2: playing on runs into the trap run.
                when(upperOn, {play_on}, {when(lowerOn, {play_from("to_cup")}, {play_from("to_box")})})});

    // Down both switches, left to the bumper, back right and up onto the
    // box's latch.
    st.object("st017_302")
        .frame(1, {take_main, play_on})
        .frame(8, {page_left})
        .frame(24, {page_right})
        .frame(35, {go(sibling("box1"), 3)})
        .frame(43, {stop});

    // Down the lower switch into the cup on the critter's page; taking the
    // ball out readies the funnel again, which ends this run.
    st.object("st017_303")
        .frame(1, {take_main, play_on})
        .frame(8, {page_left})
        .frame(29, {stop, arm("cl_1")})
        .frame(30, {stop})
        .press("cl_1", {29}, {pick_up("ball"), step, go(holder, 2)});

    st.character("st017_304", kDelayLate, {{"mineral_water", 5, 7, clears}, {"ball", 11, 13, fails}});
}

}  // namespace hc::stages
