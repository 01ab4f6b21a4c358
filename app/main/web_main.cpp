// The game in a browser: the assets come in the page's preloaded file
// package under /assets, the frame loop runs on animation frames, and the
// page reports input, visibility, sound ends and fetches through the
// exported hc_* calls below.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/inspect.h"
#include "platform/web/browser/web_drawer.h"
#include "platform/web/browser/web_platform.h"
#include "platform/web/frame_clock.h"
#include "shell/r509.h"

namespace {

using namespace hc;

constexpr const char* kAssetDir = "/assets";

// Frame costs in milliseconds, for the page's figures.
struct FrameStats {
    long frames = 0, ticks = 0, draws = 0;
    long activations = 0, deactivations = 0;  // the page shown again, hidden
    double totalMs = 0, worstMs = 0;
    std::vector<float> recent;  // the latest frames' costs, oldest overwritten
    void add(double ms) {
        constexpr std::size_t kKept = 1024;
        if (recent.size() < kKept) recent.push_back(static_cast<float>(ms));
        else recent[static_cast<std::size_t>(frames) % kKept] = static_cast<float>(ms);
        ++frames;
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    double percentile(double p) const {
        if (recent.empty()) return 0;
        std::vector<float> v = recent;
        const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
        return v[k];
    }
};

struct WebGame {
    platform::web::WebAudio audio;
    platform::web::WebStore store;
    platform::web::WebHttp http;
    platform::web::WebUrlOpener urls;
    platform::web::WebDevice device;
    app::GameData data;
    std::unique_ptr<app::Boot> boot;
    app::Game* game = nullptr;
    platform::web::WebDrawer drawer;
    // Presses since the last step, taken after the next one as headless play
    // takes them between steps: a frame a press enters is drawn.
    struct Press {
        bool down;
        double x, y;
    };
    std::vector<Press> presses;
    platform::web::FrameClock clock;
    FrameStats stats;
    bool visible = true;
    bool running = false;
    // Automation: the game clock stops after this many frames (0: never).
    long holdAt = 0;
    std::string reply;  // the last string handed to the page
};

WebGame* g = nullptr;

EM_BOOL onAnimationFrame(double nowMs, void*) {
    if (!g->visible) return EM_TRUE;
    const double start = emscripten_get_now();
    const int due = g->clock.ticksDue(nowMs);
    int stepped = 0;
    for (int i = 0; i < due; ++i) {
        if (g->holdAt > 0 && g->game->runtime().frameCount() >= static_cast<std::uint64_t>(g->holdAt)) break;
        g->game->frame(true);
        ++stepped;
    }
    // A press waits for no step: taken after the last one and drawn at once.
    const bool pressed = !g->presses.empty();
    if (pressed) {
        std::vector<WebGame::Press> presses;
        presses.swap(g->presses);
        for (const WebGame::Press& p : presses) {
            if (p.down) g->game->pointerDown(p.x, p.y);
            else g->game->pointerUp(p.x, p.y);
        }
    }
    if (stepped > 0 || pressed) g->boot->followPictures();
    if (due > 0 || pressed) {
        const bool drew = g->drawer.draw(g->game->runtime().drawList());
        g->stats.add(emscripten_get_now() - start);
        g->stats.ticks += due;
        g->stats.draws += drew ? 1 : 0;
    }
    return EM_TRUE;
}

// What the page's sound is doing, as JSON: its state, the sounds made, the
// sounds playing.
std::string audioState() {
    // Pointers are 32 bits in the browser build.
    auto* s = reinterpret_cast<char*>(static_cast<std::uintptr_t>(
        EM_ASM_INT({ return allocateUTF8(JSON.stringify(Module.hcAudioState ? Module.hcAudioState() : {})); })));
    std::string out = s ? s : "{}";
    std::free(s);
    return out;
}

void fail(const std::string& why) {
    std::fprintf(stderr, "hungry-critter: cannot start: %s\n", why.c_str());
    EM_ASM({ if (Module.hcFailed) Module.hcFailed(UTF8ToString($0)); }, why.c_str());
}

}  // namespace

extern "C" {

// Pointer input in display units (the page undoes the letterbox).
EMSCRIPTEN_KEEPALIVE void hc_pointer(int down, double x, double y) {
    if (!g || !g->running) return;
    g->presses.push_back({down != 0, x, y});
}

EMSCRIPTEN_KEEPALIVE void hc_visibility(int visible) {
    if (!g || g->visible == (visible != 0)) return;
    g->visible = visible != 0;
    if (!g->running) return;
    if (g->visible) {
        ++g->stats.activations;
        g->game->activate();
    } else {
        ++g->stats.deactivations;
        g->clock.pause();
        g->game->deactivate();
        // A clear the browser refused to store gets another try: the page may not come back.
        if (auto* clip = g->game->gameClip()) clip->progress.flush();
    }
}

EMSCRIPTEN_KEEPALIVE void hc_audio_done(int channel) {
    if (g) g->audio.ended(channel);
}

// `body` is malloc'd by the page and taken over here.
EMSCRIPTEN_KEEPALIVE void hc_http_done(int id, int ok, int status, char* body, int length, const char* error) {
    std::unique_ptr<char, decltype(&std::free)> owned(body, &std::free);
    if (!g) return;
    platform::HttpResult r;
    r.ok = ok != 0;
    r.status = status;
    if (body && length > 0) r.body.assign(body, static_cast<std::size_t>(length));
    if (error) r.error = error;
    g->http.finished(id, std::move(r));
}

// The game's state line, as headless `state` prints it, with the loop's
// figures: for the page's own checks and for debugging in the console.
EMSCRIPTEN_KEEPALIVE const char* hc_debug_json() {
    if (!g || !g->game) return "{}";
    nlohmann::ordered_json j;
    j["state"] = app::stateJson(g->game->gameClip());
    j["frame_count"] = g->game->runtime().frameCount();
    j["manufacturer"] = g->device.manufacturer();
    j["language"] = g->device.language();
    j["loop"] = {{"frames", g->stats.frames},   {"ticks", g->stats.ticks},
                 {"draws", g->stats.draws},     {"dropped", g->clock.dropped()},
                 {"total_ms", g->stats.totalMs}, {"worst_ms", g->stats.worstMs},
                 {"median_ms", g->stats.percentile(0.5)}, {"p99_ms", g->stats.percentile(0.99)},
                 {"activations", g->stats.activations}, {"deactivations", g->stats.deactivations}};
    j["audio"] = nlohmann::json::parse(audioState(), nullptr, false);
    j["persistence"] = nlohmann::json::parse(g->store.stateJson());
    if (auto* clip = g->game->gameClip()) j["persistence"]["unsaved"] = clip->progress.unsaved();
    // With hints on: where the hint glows now (null when it does not).
    if (auto* clip = g->game->gameClip(); clip && clip->hints.enabled()) {
        const engine::Rect r = clip->hints.glowArea();
        j["hint"] = r.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
    }
    g->reply = j.dump();
    return g->reply.c_str();
}

}  // extern "C"

int main() {
    g = new WebGame();  // lives as long as the page
    try {
        // Each stage's timelines are read when it is first needed: every stage
        // was checked against them when the site was built.
        g->data = app::loadGameData(kAssetDir, {}, {}, engine::Reading::WhenNeeded);
        // "?hints" in the address asks for the hint button.
        if (EM_ASM_INT({ return Module.hcHints ? 1 : 0; })) g->data.settings.hints = true;
        const context::Settings& settings = g->data.settings;
        g->store.useEnglishTexts(settings.english());
        const auto seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        g->boot = std::make_unique<app::Boot>(g->data, app::Services{g->audio, g->store, g->http, g->urls, g->device},
                                              seed);
        g->game = &g->boot->game();
        // The hints' search, a few milliseconds after each step: the page has one thread.
        g->game->searchBetweenFrames(0.004);
        g->holdAt = EM_ASM_INT({ return Module.hcHoldAt | 0; });
        // The page's own words (the hint to hold the phone upright) follow the game's texts.
        EM_ASM({ Module.hcTexts = UTF8ToString($0); }, settings.texts.c_str());
        g->drawer.start(g->data.assets->library.pictures());
        g->boot->keepPictures();
        // The title's pictures are asked for by its first frame; the rest of
        // the shell's are made after it.
        g->boot->attachPictures(&g->drawer);
        g->running = true;
        emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
    } catch (const std::exception& e) {
        fail(e.what());
        return 1;
    }
    return 0;
}
