// Stage 10: the firewood goes into the stove, and the chili's fire lights it:
// the critter eats the pepper, breathes its heat at the stove and waits for
// the soup. The chili with a cold stove, and the firewood itself, fail.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage10(StageBook& book) {
    Stage& st = book.stage(10);

    st.clip("st010mc_218").frame(1, {stop, set(flag("st010_01_flg"), 0)});

    // The chili on its plant.
    st.object("st010_002_221")
        .frame(1, {stop, arm("cl_1")})
        .frame(2, {stop})
        .press("cl_1", {1}, {pick_up("chili_pepper"), go(2)});

    closed_item_gone(st, "st010_box_219", "firewood");

    // The stove takes only the firewood; only the critter's fire cooks the soup.
    st.object("st010_220")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .press("cl_1", {1}, selected("firewood"), {set(flag("st010_01_flg"), 1), use_up, go(2)})
        .press("cl_2", {3}, {pick_up("soup"), go(4)});

    // The chili with the firewood laid is no feed that ends play: the critter
    // breathes fire at the stove for two delays, then waits for the soup.
    st.character("st010_chara_222", kDelayLate,
                 {{"", 2, 4, fails}, {"soup", 5, 7, clears}, {"firewood", 12, 14, fails}, {"", 8, 10, own_end}})
        .frame(10, {stop, go(sibling("stove"), 3), go(1)})
        .press("cl_1", {1}, selected("chili_pepper") && flag("st010_01_flg") == 1, {feed_on("chili_pepper", 8)})
        .press("cl_1", {1}, selected("chili_pepper"), {feed("chili_pepper", 2)});
}

}  // namespace hc::stages
