// What every way of playing wires around the game alike: the settings and the
// data, the simulated ad service drawn above the game, and (in the window and
// the page) the stage pictures asked for ahead of need. The main programs add
// only their platform and their loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/stage_pictures.h"
#include "platform/sim_ad_service.h"

namespace hc::app {

// The settings and every timeline, loaded and checked once.
struct GameData {
    context::Settings settings;
    std::unique_ptr<Assets> assets;
};

// Reads `settingsPath` (empty: the data folder's own settings.json), takes
// `texts` over its text set when given, then loads the data in that text set
// (the timelines read as `reading` says). Throws with the file, the place and
// the fault.
GameData loadGameData(const std::string& assetDir, const std::string& settingsPath = {},
                      const std::string& texts = {}, engine::Reading reading = engine::Reading::AtOnce);

class Boot {
public:
    // `adEvents`: where the ad service records its calls (headless play), or
    // null. Throws when the game cannot start.
    Boot(GameData& data, Services services, std::uint64_t seed, platform::EventLog* adEvents = nullptr);

    Game& game() { return *game_; }
    platform::SimAdService& ads() { return ads_; }

    // From now on the game tells which stage's pictures it wants soon; what
    // it asks before a renderer is attached is asked of it on attach.
    void keepPictures();
    // The renderer that makes the pictures (null: none, or it is going away).
    void attachPictures(platform::PictureCache* cache);
    // After a step or a press: the pictures of the stage on screen.
    void followPictures();

private:
    platform::SimAdService ads_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<StagePictures> pictures_;
};

}  // namespace hc::app
