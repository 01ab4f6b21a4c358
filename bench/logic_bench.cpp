// The game's own logic, without drawing: one display frame on a stage with a
// full bar while the page turns, and a start-up from nothing to the title.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "app/game.h"
#include "app/settings.h"
#include "app/inspect.h"
#include "platform/curl_http.h"
#include "platform/file_store.h"
#include "platform/headless/headless.h"
#include "platform/sim_ad_service.h"

namespace {

namespace fs = std::filesystem;
using namespace hc;

// The headless platform set, as a headless run wires it.
struct Platforms {
    // The process id keeps benchmark runs at the same time out of each other's files. Members are
    // built in the order declared, and later ones here are built from earlier ones.
    fs::path dir = fs::temp_directory_path() / ("hc_logic_bench_" + std::to_string(::getpid()));
    platform::EventLog events;
    platform::FileStore files{(dir / "data").string()};
    platform::HeadlessAudio audio{events, {{"Bgm01", 30.0}, {"SeClick", 0.05}, {"ItemGet", 0.74}}};
    platform::RecordingStore store{events, files};
    platform::CurlHttp curl;  // never asked: no ads on this platform
    platform::RecordingHttp http{events, curl};
    platform::RecordingUrlOpener urls{events};
    platform::FixedDevice device{"Linux", "en"};
    ~Platforms() {
        // With the error_code a failed removal is not thrown, which in a destructor would end the
        // process.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Presses and releases at the centre of the object's bounds, then runs one frame, so the caller
// sees the game after it has handled the tap. A path that leads nowhere throws.
void tap(app::Game& game, const std::string& path) {
    const engine::DisplayObject* obj = app::resolvePath(*game.runtime().root(), path);
    if (!obj) throw std::runtime_error("nothing at " + path);
    const engine::Rect r = obj->worldBounds();
    game.pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    game.pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    game.frame(false);
}

std::unique_ptr<app::Game> makeGame(app::Assets& assets, Platforms& p, platform::SimAdService& ads) {
    return std::make_unique<app::Game>(assets, app::Services{p.audio, p.store, p.http, p.urls, p.device}, ads,
                                       app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json"), 1);
}

void BM_StageFrameFullBarTurningPage(benchmark::State& state) {
    app::Assets assets(HC_ASSET_DIR);
    Platforms p;
    platform::SimAdService ads(nullptr, assets.library);
    auto game = makeGame(assets, p, ads);
    for (int i = 0; i < 3; ++i) game->frame(false);
    shell::R509& g = *game->gameClip();
    // Written before the taps, so that stage 30 can be opened from the select screen.
    g.clear_stage = 29;
    tap(*game, "r509/start_cl");
    tap(*game, "r509/n_30");
    // Without this check a tap that opened nothing would time some other screen under this name.
    if (g.currentFrame() != shell::stageFrameOf(30)) {
        state.SkipWithError("stage 30 did not open");
        return;
    }
    for (int s = 0; s < shell::kSlotCount; ++s) g.itemh_arr[static_cast<std::size_t>(s)] = g.record(s + 1);
    g.item_s = 2;
    int frames = 0;
    // The counter is tested before it is raised, so turns start on passes 1, 13, 25 and so on, to
    // the right from page 1 and otherwise to the left. Taking the events is timed too.
    for (auto _ : state) {
        // A turn lasts a few frames; keep one going the whole time.
        if (frames++ % 12 == 0) g.stmc_page == 1 ? g.right_mf() : g.left_mf();
        game->frame(false);
        p.events.take();
    }
}
BENCHMARK(BM_StageFrameFullBarTurningPage)->Unit(benchmark::kMicrosecond);

void BM_StartUpToTitle(benchmark::State& state) {
    // Teardown is timed along with construction: the locals are destroyed at the end of each pass,
    // the game first, and Platforms removes its directory before the next pass builds a new one.
    for (auto _ : state) {
        app::Assets assets(HC_ASSET_DIR);
        Platforms p;
        platform::SimAdService ads(nullptr, assets.library);
        auto game = makeGame(assets, p, ads);
        for (int i = 0; i < 3; ++i) game->frame(false);
        benchmark::DoNotOptimize(game->gameClip());
    }
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond);

}  // namespace
