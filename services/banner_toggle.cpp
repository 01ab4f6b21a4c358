#include "services/banner_toggle.h"


namespace hc::services {

void AdCl40::frameScript(int frame) {
    switch (frame) {
    case 1:
        if (android_) {
            play();
            visible = true;
        } else {
            stop();
            visible = false;
        }
        break;
    case 2:
        stop();
        child("cl_1").onClick("cl_1_down", [this](engine::DisplayObject&) { cl_1_down(); });
        break;
    case 3: stop(); break;
    case 4:
        stop();
        child("cl_2").onClick("cl_2_down", [this](engine::DisplayObject&) { cl_2_down(); });
        break;
    default: break;
    }
}

void AdCl40::cl_1_down() {
    auto* game = dynamic_cast<BannerHost*>(parent());
    if (!game) return;
    game->seclick_se();
    game->ad_banner_true();
    child("cl_1").offClick("cl_1_down");
    gotoAndStop(4);
}

void AdCl40::cl_2_down() {
    auto* game = dynamic_cast<BannerHost*>(parent());
    if (!game) return;
    game->seclick_se();
    game->ad_banner_false();
    child("cl_2").offClick("cl_2_down");
    gotoAndStop(1);  // frame 1 plays on to the open button
}

}  // namespace hc::services
