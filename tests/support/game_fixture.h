// The real game in-process, on the headless platform set, for tests that
// need to reach into the game clip between taps.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/inspect.h"
#include "platform/curl_http.h"
#include "platform/file_store.h"
#include "platform/headless/headless.h"
#include "platform/sim_ad_service.h"
#include "tests/support/headless_run.h"

namespace hc::test {

// The shipped assets, loaded once for all tests of a binary.
app::Assets& shippedAssets();

struct GameFixture {
    // `http` sets up the real client (a test server's CA file, short timeouts).
    // `assets`: the shipped ones unless a test plays on a changed copy;
    // `tweak` changes the shipped settings (hints on, say).
    explicit GameFixture(const std::string& platformName = "Linux", const std::string& lang = "en",
                         const std::string& dataDir = "", const platform::CurlHttpOptions& http = {},
                         platform::FileOps* fileOps = nullptr, app::Assets& assets = shippedAssets(),
                         const std::function<void(context::Settings&)>& tweak = {});
    TempDir dir;
    platform::EventLog events;
    platform::FileStore files;
    platform::HeadlessAudio audio;
    platform::RecordingStore store;
    platform::CurlHttp curl;
    platform::RecordingHttp http;
    platform::RecordingUrlOpener urls;
    platform::FixedDevice device;
    platform::SimAdService ads;
    std::unique_ptr<app::Game> game;

    shell::R509& g() const { return *game->gameClip(); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) game->frame(false);
    }
    // Taps the centre of the object at `path`; returns the receiver's path or "".
    std::string tap(const std::string& path);
    engine::DisplayObject* at(const std::string& path) const;
    engine::Clip& clipAt(const std::string& path) const;
    // Boot to the title, start, choose stage n.
    void toTitle() { tick(3); }
    void toStage(int n);
    // Pretends the stage's play ended and its overlay reached its buttons.
    void clearOverlayReady();
    void overOverlayReady();
    std::vector<std::string> takeEvents() { return events.take(); }
};

}  // namespace hc::test
