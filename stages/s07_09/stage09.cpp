// Stage 9: the small sun behind the cloud grows the grass, and the grass
// coaxes the sheep off the melon. The sun on the sheep sends it to sleep on
// the melon for good.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage09(StageBook& book) {
    Stage& st = book.stage(9);

    // The cloud that hides the small sun.
    st.object("st009_001_213")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop})
        .press("cl_1", {1}, {go(2)})
        .press("cl_2", {2}, {pick_up("small_sun"), go(3)});

    // The bare patch where the grass grows in the sun.
    st.object("st009_002_214")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop})
        .press("cl_1", {1}, selected("small_sun"), {use_up, go(2)})
        .press("cl_2", {2}, {pick_up("grass"), go(3)});

    // The sheep on the melon: the grass lures it off (frames 2 to 10); the
    // sun only warms it to sleep there, and the sun is kept.
    st.object("st009_210")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {play_on})
        .frame(11, {stop, arm("cl_2")})
        .frame(12, {stop})
        .frame(16, {stop})
        .press("cl_1", {1}, selected("grass"), {use_up, play_from(2)})
        .press("cl_1", {1}, selected("small_sun"), {deselect, go(16)})
        .press("cl_2", {11}, {pick_up("melon"), step});

    st.character("st009_chara_215", kDelayLate,
                 {{"grass", 2, 4, fails}, {"melon", 5, 7, clears}, {"small_sun", 8, 10, fails}});
}

}  // namespace hc::stages
