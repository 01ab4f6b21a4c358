// What drawing costs on the CPU alone: the real game's screens drawn at
// 640x960 with SDL's software renderer (no GPU to hide behind), start-up to
// the first drawn frame, and a synthetic busy scene for the drawer itself.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "app/game.h"
#include "app/inspect.h"
#include "app/stage_pictures.h"
#include "app/settings.h"
#include "engine/draw.h"
#include "platform/curl_http.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/sdl_drawer.h"
#include "platform/file_store.h"
#include "platform/headless/headless.h"
#include "platform/sim_ad_service.h"

namespace {

using namespace hc::engine;
using hc::platform::desktop::gameFonts;
using hc::platform::desktop::SdlDrawer;
namespace fs = std::filesystem;

fs::path scratchDir(const std::string& what) {
    const fs::path dir = fs::temp_directory_path() / ("hc_bench_" + what + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// A 640x960 software target with its drawer. A frame is drawn as the
// desktop loop draws it: the bars cleared, the display's backdrop filled,
// the list drawn, then presented: copied to a window-sized surface, which
// is what presenting the software renderer's frame to a window does.
struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SdlDrawer> drawer;
    explicit Target(int workers = 0) : drawer(std::make_unique<SdlDrawer>(renderer, gameFonts(), 2, workers)) {
        drawer->drawStraightInto(surface);  // as the window's software renderer draws
    }
    ~Target() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_FreeSurface(window);
    }
    void frame(const DrawList& list) {
        SDL_SetRenderDrawColor(renderer, 0x2e, 0x26, 0x22, 0xff);
        SDL_RenderClear(renderer);
        const SDL_FRect display{0, 0, 640, 960};
        SDL_SetRenderDrawColor(renderer, 0xff, 0xf8, 0xee, 0xff);
        SDL_RenderFillRectF(renderer, &display);
        drawer->draw(list);
        SDL_RenderPresent(renderer);
        SDL_BlitSurface(surface, nullptr, window, nullptr);
    }
};

std::vector<int> stageFrames() {
    std::vector<int> f(hc::shell::kStageCount + 1, 0);
    for (int n = 1; n <= hc::shell::kStageCount; ++n) f[static_cast<std::size_t>(n)] = hc::shell::stageFrameOf(n);
    return f;
}

// --- the real game -------------------------------------------------------------

// The game on the headless platform set, as `--headless` runs it.
struct Play {
    fs::path dir = scratchDir("play");
    hc::app::Assets assets{HC_ASSET_DIR};
    hc::platform::EventLog events;
    hc::platform::FileStore files{dir.string()};
    hc::platform::HeadlessAudio audio{events, {{"Bgm01", 30.0}, {"SeClick", 0.05}, {"ItemGet", 0.74}}};
    hc::platform::RecordingStore store{events, files};
    hc::platform::CurlHttp curl;
    hc::platform::RecordingHttp http{events, curl};
    hc::platform::RecordingUrlOpener urls{events};
    hc::platform::FixedDevice device{"Linux", "ja"};
    hc::platform::SimAdService ads{&events, assets.library};
    std::unique_ptr<hc::app::Game> game;

    Play() {
        game = std::make_unique<hc::app::Game>(assets, hc::app::Services{audio, store, http, urls, device}, ads,
                                               hc::app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json"), 1);
        game->runtime().overlayDraw = [this](DrawList& l) { ads.appendDraw(l); };
    }
    ~Play() {
        game.reset();
        fs::remove_all(dir);
    }
    hc::shell::R509& g() { return *game->gameClip(); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) game->frame(false);
        events.take();
    }
    void tap(const std::string& path) {
        DisplayObject* obj = hc::app::resolvePath(*game->runtime().root(), path);
        if (!obj) throw std::runtime_error("nothing at " + path);
        const Rect r = obj->worldBounds();
        game->pointerDown(r.x + r.w / 2, r.y + r.h / 2);
        game->pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    }
    void toSelect(int clearStage = 0) {
        tick(3);
        g().clear_stage = clearStage;
        tap("r509/start_cl");
        tick(2);
    }
};

// What the desktop loop makes ahead: the shell's pictures and the stage's;
// item glyphs and texts are made when first drawn.
void makeAhead(Target& target, Play& play, int stage) {
    hc::app::StagePictures sets(play.assets.library, play.assets.library.get("r509_1"), stageFrames(),
                                hc::shell::kSetupFrame);
    target.drawer->prefetch(sets.shell());
    target.drawer->prefetch(sets.stage(stage));
    target.drawer->finishPrefetch();
}

// Times `step` after `warmup` untimed ones (which make the glyphs and texts);
// a timed step that rasterised anything fails the case.
template <typename Step>
void timeSteps(benchmark::State& state, Target& target, int warmup, Step step, const char* fault) {
    for (int i = 0; i < warmup; ++i) step();
    const auto made = target.drawer->rasterCount();
    for (auto _ : state) step();
    if (target.drawer->rasterCount() != made) state.SkipWithError(fault);
}

// One display frame as the desktop loop runs it: the game's iteration, then
// the draw and the present. A frame that rasterised anything was not a
// steady frame.
void runFrames(benchmark::State& state, Play& play) {
    Target target;
    makeAhead(target, play, play.g().stage_num);
    timeSteps(state, target, 10, [&] {
        play.game->frame(false);
        target.frame(play.game->runtime().drawList());
    }, "a steady frame rasterised");
    state.counters["commands"] = static_cast<double>(play.game->runtime().drawList().size());
}

void BM_SelectScreenFrame(benchmark::State& state) {
    Play play;
    play.toSelect(12);  // open and locked buttons both
    runFrames(state, play);
}
BENCHMARK(BM_SelectScreenFrame)->Unit(benchmark::kMillisecond);

// Stage 1 with all five slots filled, one selected and its info panel open.
void BM_StageFrameFullBarInfoPanel(benchmark::State& state) {
    Play play;
    play.toSelect();
    play.tap("r509/n_1");
    play.tick(2);
    for (int i = 0; i < 5; ++i) play.g().itemh_arr[static_cast<std::size_t>(i)] = play.g().record(10 + i * 7);
    play.tick();
    play.tap("r509/item_mc2");
    play.tap("r509/item_mc2");
    play.tick(8);
    runFrames(state, play);
}
BENCHMARK(BM_StageFrameFullBarInfoPanel)->Unit(benchmark::kMillisecond);

// A stage's first page, steady, with three items in the bar: one case per
// stage that has scenery, so each group of stages is measured as it lands.
void BM_StageFrame(benchmark::State& state) {
    Play play;
    const int n = static_cast<int>(state.range(0));
    play.toSelect(n - 1);
    play.tap("r509/n_" + std::to_string(n));
    play.tick(2);
    for (int i = 0; i < 3; ++i) play.g().itemh_arr[static_cast<std::size_t>(i)] = play.g().record(10 + i * 7);
    runFrames(state, play);
    double area = 0;
    for (const auto& cmd : play.game->runtime().drawList())
        if (cmd.kind == DrawKind::Picture && cmd.picture) area += cmd.picture->w * cmd.picture->h;
    state.counters["screens"] = area / (320.0 * 480.0);  // picture area drawn, in screens
}

// The heaviest stage while its pages turn: the whole two-page view slides,
// so every frame redraws the screen (a turn is started every 14 frames).
void BM_StagePageTurnFrame(benchmark::State& state) {
    Play play;
    const int n = static_cast<int>(state.range(0));
    play.toSelect(n - 1);
    play.tap("r509/n_" + std::to_string(n));
    play.tick(2);
    Target target;
    makeAhead(target, play, n);
    int t = 0;
    timeSteps(state, target, 28, [&] {
        if (t++ % 14 == 0) play.tap(t / 14 % 2 ? "r509/right_m" : "r509/left_m");
        play.game->frame(false);
        target.frame(play.game->runtime().drawList());
    }, "a turning frame rasterised");
}

// The clear overlay's entry: the dim fading in and the panel growing from a
// fifth of its size, every frame a different scale and alpha (frames 1 to 10
// drawn in turn).
void BM_ClearOverlayEntryFrame(benchmark::State& state) {
    Play play;
    play.toSelect();
    play.tap("r509/n_1");
    play.tick(2);
    for (const char* p : {"r509/st001mc/@st001_01_124/cl_1", "r509/st001mc/@st001_01_124/cl_2_1",
                          "r509/st001mc/@st001_01_124/cl_2_2", "r509/item_mc1", "r509/st001mc/@st001_03_125/cl_1"}) {
        play.tap(p);
        play.tick();
    }
    play.tick(200);
    auto* overlay = dynamic_cast<Clip*>(hc::app::resolvePath(*play.game->runtime().root(), "r509/@GameClear"));
    if (!overlay) throw std::runtime_error("no clear overlay");
    Target target;
    makeAhead(target, play, 1);
    int t = 0;
    timeSteps(state, target, 20, [&] {
        overlay->gotoAndStop(1 + t++ % 10);
        target.frame(play.game->runtime().drawList());
    }, "an entry frame rasterised");
}
BENCHMARK(BM_ClearOverlayEntryFrame)->Unit(benchmark::kMillisecond);

// The stages with scenery, and among them the heaviest: the most picture
// area among its pictures.
const bool kStageCases = [] {
    hc::app::Assets assets(HC_ASSET_DIR);
    hc::app::StagePictures sets(assets.library, assets.library.get("r509_1"), stageFrames(), hc::shell::kSetupFrame);
    int heaviest = 1;
    double most = 0;
    for (int n = 1; n <= sets.stageCount(); ++n) {
        double area = 0;
        for (const auto* p : sets.stage(n)) area += p->w * p->h;
        if (sets.stage(n).size() < 2) continue;  // not built yet: an empty scene
        benchmark::RegisterBenchmark("BM_StageFrame", BM_StageFrame)
            ->Arg(n)->Unit(benchmark::kMillisecond);
        if (area > most) {
            most = area;
            heaviest = n;
        }
    }
    benchmark::RegisterBenchmark("BM_StageFrameHeaviest", BM_StageFrame)
        ->Arg(heaviest)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StagePageTurnFrame", BM_StagePageTurnFrame)
        ->Arg(heaviest)->Unit(benchmark::kMillisecond);
    return true;
}();

// The first frame of a stage with nothing of it cached yet: every picture of
// the stage (both pages) and of the bar is rasterised in this frame.
void BM_StageFirstFrameCold(benchmark::State& state) {
    Play play;
    play.toSelect();
    play.tap("r509/n_1");
    play.tick(2);
    for (auto _ : state) {
        Target target;
        target.frame(play.game->runtime().drawList());
        state.counters["pictures"] = static_cast<double>(target.drawer->rasterCount());
    }
}
BENCHMARK(BM_StageFirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// Loading and checking the assets, booting to the first frame and drawing it
// (fonts were already found: fontconfig's lookup is once per process).
void BM_StartupToFirstFrame(benchmark::State& state) {
    gameFonts();
    for (auto _ : state) {
        Play play;
        Target target;
        // As the window does: the fonts before the first frame, the
        // pictures' check after it (not timed).
        target.drawer->openFonts();
        play.game->frame(false);
        target.frame(play.game->runtime().drawList());
        benchmark::DoNotOptimize(target.surface->pixels);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- a synthetic busy scene ------------------------------------------------------

// ~60 commands: scenery SVGs, shapes, item emoji (some tinted), texts.
struct Scene {
    fs::path dir = scratchDir("scene");
    std::deque<PictureSpec> pictures;
    std::deque<std::string> texts;
    TextStyle label, title;
    DrawList list;

    Scene() {
        const char* emoji[] = {"\xF0\x9F\x8D\x8E", "\xF0\x9F\x8D\x8C", "\xF0\x9F\x8D\x9E", "\xF0\x9F\xA5\x95",
                               "\xF0\x9F\x8D\x87", "\xF0\x9F\x94\xA8", "\xF0\x9F\x94\x91", "\xF0\x9F\xA7\x80"};
        int id = 1;
        for (int i = 0; i < 16; ++i) {  // scenery
            const fs::path svg = dir / ("thing" + std::to_string(i) + ".svg");
            std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                                  "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
                                  "<stop offset='0' stop-color='#f6d8a8'/><stop offset='1' stop-color='#d9a066'/>"
                                  "</linearGradient></defs>"
                                  "<rect x='4' y='10' width='92' height='86' rx='12' fill='url(#g)' stroke='#5a3b2e' stroke-width='3'/>"
                                  "<circle cx='50' cy='40' r='"
                               << 10 + i << "' fill='#8fc4e8' stroke='#5a3b2e' stroke-width='2'/></svg>";
            PictureSpec p;
            p.id = id++;
            p.kind = PictureKind::Svg;
            p.svg = svg.string();
            p.w = 60 + (i % 4) * 20;
            p.h = 60 + (i % 3) * 20;
            add(p, (i % 4) * 80, 40 + (i / 4) * 90);
        }
        for (int i = 0; i < 10; ++i) {  // panels and markers
            PictureSpec p;
            p.id = id++;
            p.kind = PictureKind::Shape;
            p.shape = i % 3 == 0 ? ShapeKind::Ellipse : ShapeKind::RoundRect;
            p.w = 56;
            p.h = 56;
            p.radius = 10;
            p.fill = {0xff, 0xf0, 0xd8, 230};
            p.stroke = {0x5a, 0x3b, 0x2e, 255};
            p.strokeWidth = 2.5;
            add(p, 8 + (i % 5) * 62, 400 + (i / 5) * 40);
        }
        for (int i = 0; i < 20; ++i) {  // items
            PictureSpec p;
            p.id = id++;
            p.kind = PictureKind::Emoji;
            p.emoji = emoji[i % 8];
            p.w = p.h = 44;
            if (i >= 8) p.tint = {0x60, 0x50, 0x30, static_cast<std::uint8_t>(60 + i * 5)};
            add(p, 12 + (i % 5) * 62, 300 + (i / 5) * 30);
        }
        label.size = 14;
        title.size = 22;
        title.align = TextAlign::Center;
        title.bold = true;
        for (int i = 0; i < 14; ++i) {
            texts.push_back(i == 0 ? "ステージ 12" : "アイテム " + std::to_string(i));
            DrawCmd c;
            c.kind = DrawKind::Text;
            c.text = &texts.back();
            c.style = i == 0 ? &title : &label;
            c.w = i == 0 ? 320 : 100;
            c.h = 30;
            c.transform = Affine::make(i == 0 ? 0 : (i % 3) * 106, i == 0 ? 8 : 200 + (i / 3) * 20, 1, 1, 0);
            list.push_back(c);
        }
    }
    ~Scene() { fs::remove_all(dir); }

    void add(const PictureSpec& p, double x, double y) {
        pictures.push_back(p);
        DrawCmd c;
        c.picture = &pictures.back();
        c.transform = Affine::make(x, y, 1, 1, 0);
        list.push_back(c);
    }
};

// Every picture moving, a third of them turning and zooming (tweens).
void BM_AnimatedFrame(benchmark::State& state) {
    Scene scene;
    Target target;
    target.frame(scene.list);
    std::vector<Affine> base;
    for (const auto& c : scene.list) base.push_back(c.transform);
    const auto made = target.drawer->rasterCount();
    int t = 0;
    for (auto _ : state) {
        ++t;
        for (std::size_t i = 0; i < scene.list.size(); ++i) {
            if (scene.list[i].kind != DrawKind::Picture) continue;
            const double s = i % 3 == 0 ? 1 + 0.2 * std::sin(t * 0.1) : 1;
            const double r = i % 3 == 0 ? 10 * std::sin(t * 0.13 + i) : 0;
            scene.list[i].transform = Affine::make(base[i].tx + (t % 7), base[i].ty, s, s, r);
            scene.list[i].alpha = 0.6 + 0.4 * ((t + i) % 2);
        }
        target.frame(scene.list);
    }
    if (target.drawer->rasterCount() != made) state.SkipWithError("moving pictures rasterised");
}
BENCHMARK(BM_AnimatedFrame)->Unit(benchmark::kMillisecond);

// A counter text changing every frame: one text rasterised per frame.
void BM_FrameWithChangingText(benchmark::State& state) {
    Scene scene;
    Target target;
    target.frame(scene.list);
    int n = 0;
    for (auto _ : state) {
        scene.texts[1] = "アイテム " + std::to_string(++n);
        target.frame(scene.list);
    }
}
BENCHMARK(BM_FrameWithChangingText)->Unit(benchmark::kMillisecond);

// Rasterising the whole scene once, as its first frame does.
void BM_ColdCache(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        Target target;
        target.drawer->prepare(scene.list);
    }
}
BENCHMARK(BM_ColdCache)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
