// Stage 8: the rusty machete is sharpened on the whetstone and clears the
// brambles at the foot of the bamboo, where the shoot was hiding.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage08(StageBook& book) {
    Stage& st = book.stage(8);

    // The machete left in the stump.
    item_gone(st, "st008_0001_207", "rusty_machete");

    // The whetstone: the rusty blade is honed over frames 2 to 46.
    st.object("st008_stone_205")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {play_on})
        .frame(47, {stop, arm("cl_2")})
        .frame(48, {stop})
        .press("cl_1", {1}, selected("rusty_machete"), {use_up, step})
        .press("cl_2", {47}, {pick_up("sharp_machete"), step});

    // The bamboo: the sharp blade cuts the brambles and is kept, no longer selected.
    st.object("st008_tree_206")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(3, {stop, arm("cl_3")})
        .frame(4, {stop})
        .press("cl_1", {1}, selected("sharp_machete"), {deselect, go(3)})
        .press("cl_3", {3}, {pick_up("bamboo_shoot"), go(4)});

    st.character("st008_chara_208", kDelayLate,
                 {{"bamboo_shoot", 5, 7, clears}, {"rusty_machete", 11, 13, fails}, {"sharp_machete", 11, 13, fails}});
}

}  // namespace hc::stages
