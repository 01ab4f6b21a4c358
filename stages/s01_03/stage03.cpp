// Stage 3: week-old water makes the plant bear a fruit.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage03(StageBook& book) {
    Stage& st = book.stage(3);

    // The glass of water on its stand; once taken it stays gone.
    st.object("st003_01_139")
        .frame(1, {stop, arm("cl_1"), when(flag("st003_01_flg") == 1, {hide("st003_04"), go(2)})})
        .every_other_frame({stop})
        .press("cl_1", {1}, flag("st003_01_flg") == 0,
               {pick_up("week_old_water"), set(flag("st003_01_flg"), 1), hide("st003_04"), go(2)});

    // The plant: bare, watered with its fruit, the fruit gone. The water stays selected.
    st.object("st003_02_140")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .every_other_frame({stop})
        .press("cl_1", {1}, selected("week_old_water"), {set(flag("st003_02_flg"), 1), go(2)})
        .press("cl_2", {2}, flag("st003_02_flg") == 1, {pick_up("tasty_fruit"), set(flag("st003_02_flg"), 2), go(3)});

    st.character("st003_03_141", kDelayEarly, {{"week_old_water", 2, 4, fails}, {"tasty_fruit", 5, 7, clears}});
}

}  // namespace hc::stages
