#include "tests/support/game_fixture.h"

#include <stdexcept>

#include "app/settings.h"

namespace hc::test {

app::Assets& shippedAssets() {
    static app::Assets assets(HC_ASSET_DIR);
    return assets;
}

GameFixture::GameFixture(const std::string& platformName, const std::string& lang, const std::string& dataDir,
                         const platform::CurlHttpOptions& httpOptions, platform::FileOps* fileOps,
                         app::Assets& assets, const std::function<void(context::Settings&)>& tweak)
    : files(dataDir.empty() ? (dir.path() / "data").string() : dataDir, fileOps),
      audio(events, {{"Bgm01", 30.0}, {"SeClick", 0.05}, {"ItemGet", 0.74}}),
      store(events, files),
      curl(httpOptions),
      http(events, curl),
      urls(events),
      device(platformName, lang),
      ads(&events, assets.library) {
    context::Settings settings = app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json");
    if (tweak) tweak(settings);
    game = std::make_unique<app::Game>(assets, app::Services{audio, store, http, urls, device}, ads, std::move(settings), 1);
}

engine::DisplayObject* GameFixture::at(const std::string& path) const {
    return app::resolvePath(*game->runtime().root(), path);
}

engine::Clip& GameFixture::clipAt(const std::string& path) const {
    auto* c = dynamic_cast<engine::Clip*>(at(path));
    if (!c) throw std::runtime_error("no clip at " + path);
    return *c;
}

std::string GameFixture::tap(const std::string& path) {
    auto* obj = at(path);
    if (!obj) throw std::runtime_error("nothing at " + path);
    const engine::Rect r = obj->worldBounds();
    const double x = r.x + r.w / 2, y = r.y + r.h / 2;
    // Named before the press: the press may remove what it lands on.
    auto* hit = game->runtime().hitTest(x, y);
    const std::string receiver = hit ? hit->path() : "";
    game->pointerDown(x, y);
    game->pointerUp(x, y);
    return receiver;
}

void GameFixture::toStage(int n) {
    toTitle();
    g().clear_stage = std::max(g().clear_stage, n - 1);
    tap("r509/start_cl");
    tick();  // the buttons' numbers show on their second frame
    if (g().currentFrame() != shell::kSelectFrame) throw std::runtime_error("not on the stage select");
    tap("r509/n_" + std::to_string(n));
}

void GameFixture::clearOverlayReady() {
    g().game_overclear();
    g().gameclear_add();
    tick(10);
}

void GameFixture::overOverlayReady() {
    g().game_overclear();
    g().gameover_add();
    tick(10);
}

}  // namespace hc::test
