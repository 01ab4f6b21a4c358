// Stage 20: a shrimp on the camp fire turns red ten seconds after the stage
// starts. The extinguisher puts the fire out for good and keeps it blue.
#include "stages/kit/rule_object.h"
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage20(StageBook& book) {
    Stage& st = book.stage(20);

    passed_closed_item_gone(st, "st020_333", "fire_extinguisher");

    // The shrimp on the fire: its timer starts when the stage first shows it
    // and runs whatever the player does, unless the fire is put out.
    st.object("st020_336")
        .frame(1, {take_main, set(field("fire_flg"), 0), make_timer(10), play_on})
        .frame(2, {stop, start_timer, arm("cl_1"), arm("cl_1b")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .press("cl_1", {2}, selected("fire_extinguisher") && field("fire_flg") == 0,
               {item_sound, stop_timer, hide("fire"), set(field("fire_flg"), 1), use_up})
        .press("cl_1b", {2}, {pick_up("blue_shrimp"), go(4)})  // the timer runs on, to no effect
        .press("cl_2", {3}, {pick_up("red_shrimp"), step});

    // The evening star twinkles at a size drawn anew after each twinkle; a
    // small draw keeps the size it had.
    st.object("st020_340")
        .frame(1, {play_on})
        .frame(10, {stop, draw(field("num"), 6),
                    when(field("num") < 2, {play_from(1)},
                         {call("size from the draw",
                               [](RuleObject& o) { o.scaleX = o.scaleY = 0.2 * o.intVar("num"); }),
                          step})})
        .frame(11, {play_on})
        .frame(20, {play_from(1)});

    st.character("st020_342", kDelayLate,
                 {{"blue_shrimp", 2, 4, fails}, {"red_shrimp", 5, 7, clears}, {"fire_extinguisher", 14, 16, fails}});
}

}  // namespace hc::stages
