// The title's five buttons that open the maker's pages outside the game.
#pragma once

#include <functional>
#include <string>

#include "context/game_context.h"
#include "engine/display.h"

namespace hc::services {

class Links {
public:
    Links(context::GameContext& ctx, std::function<void()> click) : ctx_(ctx), click_(std::move(click)) {}

    // The title screen sets the addresses on every entry.
    void setAddresses();
    void apps_down();
    void facebook_down();
    void youtube_down();
    void twitter_down();
    void hp_down();

    std::string google_apps_url, ios_apps_url, web_apps_url, facebook_url, youtube_url, twitter_url, hp_url;
    std::string apps_url, open_url;
    void describe(engine::FieldSink& out) const;

private:
    context::GameContext& ctx_;
    std::function<void()> click_;
    void openOther(const std::string& url);
};

}  // namespace hc::services
