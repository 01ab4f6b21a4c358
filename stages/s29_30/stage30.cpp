// Stage 30: the arcade. Three cabinets each take a controller and are played
// through in two goes; the third keeps a prize choice that can be turned only
// while the second is still unfinished, and when it is through the prize
// counter offers what was chosen.
#include "stages/kit/rules.h"

namespace hc::stages {

namespace {

Ref finished(const char* game) { return field(sibling(game), "game_flg"); }

// The first eleven frames of a cabinet's play: its controller in, then two
// goes, each a run of frames that rests on a frame waiting for the next press.
ObjectRules& cabinet(Stage& st, const char* className, Cond startsWhen, Words setUp) {
    return st.object(className)
        .frame(1, join({{take_main, set(field("game_flg"), 0)}, setUp, {play_on}}))
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(13, {stop, arm("cl_3")})
        .every_other_frame({play_on})
        .press("cl_1", {2}, selected("game_controller"), {use_up, go(3)})
        .press("cl_2", {3}, startsWhen, {step})
        .press("cl_3", {13}, {step});
}

// The third cabinet's prize pictures follow its choice.
Words prizePictures() {
    return {when(field("item_flg") == "gumi", {show("gumi1"), hide("strawberry1")}),
            when(field("item_flg") == "strawberry", {hide("gumi1"), show("strawberry1")}),
            when(field("item_flg") == "none", {hide("gumi1"), hide("strawberry1")})};
}

// The prize counter's move_frame: once the third game is through, the prize
// of its choice comes up.
Words moveFrame() {
    const Ref choice = field(sibling("game3"), "item_flg");
    const Cond through = finished("game3") == 1;
    return {when(through && choice == "none", {go(sibling("item1"), 2)}),
            when(through && choice == "gumi", {go(sibling("item1"), 3)}),
            when(through && choice == "strawberry", {go(sibling("item1"), 4)})};
}

}  // namespace

void defineStage30(StageBook& book) {
    Stage& st = book.stage(30);

    // A controller on its stand; the stage has one for each cabinet.
    st.object("st030_527")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, {pick_up("game_controller"), step});

    cabinet(st, "st030_523", always, {}).frame(24, {stop, set(field("game_flg"), 1)});
    cabinet(st, "st030_528", finished("game1") == 1, {}).frame(24, {stop, set(field("game_flg"), 1)});

    // game3: until game2 is through, each press turns the choice on, none →
    // gumi → strawberry → none; the first press after starts it with the choice shown.
    const Words frame4 = join({prizePictures(), {play_on}});
    cabinet(st, "st030_529", finished("game2") == 1, {set(field("item_flg"), "none")})
        .frame(4, frame4)
        .frame(9, frame4)
        .frame(24, join({{stop, set(field("game_flg"), 1)}, moveFrame()}))
        .frame(25, {stop, set(field("item_flg"), "gumi"), arm("cl_4")})
        .frame(26, {stop, set(field("item_flg"), "strawberry"), arm("cl_5")})
        .press("cl_2", {3}, otherwise, {go(25)})
        .press("cl_4", {25}, finished("game2") == 1, {play_from(4)})
        .press("cl_4", {25}, otherwise, {step})
        .press("cl_5", {26}, finished("game2") == 1, {play_from(4)})
        .press("cl_5", {26}, otherwise, {set(field("item_flg"), "none"), go(3)});

    // The prize counter, item1, waits on frame 1 for game3.
    st.object("st030_530")
        .frame(1, {take_main, stop})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {stop})
        .press("cl_1", {2}, {pick_up("mouse"), go(5)})
        .press("cl_2", {3}, {pick_up("mouldy_gummy"), go(5)})
        .press("cl_3", {4}, {pick_up("tasty_strawberry"), go(5)});

    st.character("st030_531", kDelayLate,
                 {{"tasty_strawberry", 5, 7, clears},
                  {"mouldy_gummy", 8, 10, fails},
                  {"mouse", 11, 13, fails},
                  {"game_controller", 17, 19, fails}});
}

}  // namespace hc::stages
