// Drawing a busy stage-sized DrawList with the software renderer at 640x960,
// after the cache is warm: what one display frame costs on the CPU alone.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/draw.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/sdl_drawer.h"

namespace {

using namespace hc::engine;
using hc::platform::desktop::gameFonts;
using hc::platform::desktop::SdlDrawer;
namespace fs = std::filesystem;

// ~60 commands: scenery SVGs, shapes, item emoji (some tinted), texts.
struct Scene {
    fs::path dir = fs::temp_directory_path() / ("hc_draw_bench_" + std::to_string(::getpid()));
    std::deque<PictureSpec> pictures;
    std::deque<std::string> texts;
    TextStyle label, title;
    DrawList list;

    Scene() {
        fs::create_directories(dir);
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

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SdlDrawer> drawer = std::make_unique<SdlDrawer>(renderer, gameFonts(), 2);
    ~Target() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void frame(const DrawList& list) {
        SDL_SetRenderDrawColor(renderer, 0xff, 0xf8, 0xee, 0xff);
        SDL_RenderClear(renderer);
        drawer->draw(list);
        SDL_RenderPresent(renderer);
    }
};

void BM_SteadyFrame(benchmark::State& state) {
    Scene scene;
    Target target;
    target.frame(scene.list);  // warm-up: everything rasterised here
    const auto rastered = target.drawer->rasterCount();
    for (auto _ : state) target.frame(scene.list);
    if (target.drawer->rasterCount() != rastered) state.SkipWithError("a steady frame rasterised");
    state.counters["commands"] = static_cast<double>(scene.list.size());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond);

// Every picture moving, a third of them turning and zooming (tweens).
void BM_AnimatedFrame(benchmark::State& state) {
    Scene scene;
    Target target;
    target.frame(scene.list);
    std::vector<Affine> base;
    for (const auto& c : scene.list) base.push_back(c.transform);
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

// Start-up cost: rasterising the whole scene once.
void BM_ColdCache(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        Target target;
        target.drawer->prepare(scene.list);
    }
}
BENCHMARK(BM_ColdCache)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
