// The real game on the headless set with nothing outside the process: progress
// in memory, a network that never answers, no sound device.
#pragma once

#include <memory>

#include "app/game.h"
#include "app/settings.h"
#include "platform/headless/headless.h"
#include "platform/sim_ad_service.h"

namespace hc::fuzz {

struct OfflineGame {
    static app::Assets& assets() {
        static app::Assets a(HC_ASSET_DIR);
        return a;
    }
    static const context::Settings& settings() {
        static context::Settings s = app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json");
        return s;
    }

    platform::EventLog events;
    platform::HeadlessAudio audio{events, {{"Bgm01", 30.0}, {"SeClick", 0.05}, {"ItemGet", 0.74}}};
    platform::MemoryStore memory;
    platform::RecordingStore store{events, memory};
    platform::OfflineHttp offline;
    platform::RecordingHttp http{events, offline};
    platform::RecordingUrlOpener urls{events};
    platform::FixedDevice device{"Linux", "ja"};
    platform::SimAdService ads{&events, assets().library};
    std::unique_ptr<app::Game> game =
        std::make_unique<app::Game>(assets(), app::Services{audio, store, http, urls, device}, ads, settings(), 1);
};

}  // namespace hc::fuzz
