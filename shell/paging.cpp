// Turning between the stage view's two pages.
#include <cmath>

#include "shell/r509.h"

namespace hc::shell {

void R509::right_mf() {
    if (stmc_page >= stmc_page_max) return;
    seclick_se();
    mc_x = -static_cast<int>(kPageWidth);
    mc_next_x = -static_cast<int>(kPageWidth);
    ++stmc_page;
}

void R509::left_mf() {
    if (stmc_page <= 1) return;
    seclick_se();
    mc_x = static_cast<int>(kPageWidth);
    mc_next_x = 0;
    --stmc_page;
}

void R509::st_mc_mov() {
    auto* stage = stageContainer();
    if (!stage) return;
    // A third of what is left each tick, then a snap to the page's rest.
    stage->x += mc_x / 3.0;
    mc_x = static_cast<int>(std::trunc(mc_x - mc_x / 3.0));
    if (mc_x == 0) stage->x = mc_next_x;
}

void R509::moveb_visible() {
    auto& left = child("left_m");
    auto& right = child("right_m");
    left.visible = stmc_page != 1;
    right.visible = stmc_page != stmc_page_max;
    if (!moveb_tf) {
        left.visible = false;
        right.visible = false;
    }
}

void R509::st_mc_mov_clear() {
    if (auto* stage = stageContainer()) stage->x = 0;
    mc_next_x = 0;
    mc_x = 0;
    stmc_page = 1;
}

}  // namespace hc::shell
