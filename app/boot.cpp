#include "app/boot.h"

#include "app/settings.h"
#include "shell/hints.h"

namespace hc::app {

GameData loadGameData(const std::string& assetDir, const std::string& settingsPath, const std::string& texts,
                      engine::Reading reading) {
    GameData data;
    data.settings = loadSettings(settingsPath.empty() ? assetDir + "/settings.json" : settingsPath);
    if (!texts.empty()) data.settings.texts = texts;
    data.assets = std::make_unique<Assets>(assetDir, data.settings.english(), reading);
    return data;
}

Boot::Boot(GameData& data, Services services, std::uint64_t seed, platform::EventLog* adEvents)
    : ads_(adEvents, data.assets->library),
      game_(std::make_unique<Game>(*data.assets, services, ads_, data.settings, seed)) {
    game_->runtime().overlayDraw = [this](engine::DrawList& l) { ads_.appendDraw(l); };
}

void Boot::keepPictures() {
    if (pictures_) return;
    pictures_ = std::make_unique<StagePictures>(game_->runtime().library());
    // Without hints their button, glow and tip never show.
    if (!game_->context().settings.hints)
        pictures_->leaveOut({shell::kHintButtonClass, shell::kHintGlowClass, shell::kHintTipClass});
    game_->context().pictureHints = pictures_.get();
}

void Boot::attachPictures(platform::PictureCache* cache) {
    if (pictures_) pictures_->attach(cache);
}

void Boot::followPictures() {
    if (pictures_) pictures_->follow(game_->gameClip());
}

}  // namespace hc::app
