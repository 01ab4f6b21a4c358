#include "platform/desktop/desktop_loop.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>

#include "platform/desktop/fonts.h"
#include "platform/desktop/frame_log.h"
#include "platform/desktop/rasteriser.h"
#include "platform/desktop/renderer_choice.h"
#include "platform/desktop/sdl_drawer.h"
#include "platform/desktop/window_size.h"
#include "platform/input_file.h"

namespace hc::platform::desktop {

namespace {

constexpr int kMaxCatchUpFrames = 3;       // after a stall, then the rest is dropped
constexpr Uint32 kRasterSettleMs = 250;    // a resize must rest this long before re-rasterising
// Prefetched pictures are uploaded on the game thread, for at most this long
// a turn (one upload of a full-screen picture is under a millisecond).
constexpr double kUploadSeconds = 0.003;
// A new screen whose pictures are still being made is held back (the last
// frame stays up, the game waits) for at most this long; then whatever is
// missing is made at once.
constexpr double kMaxHoldMs = 250;
constexpr SDL_Color kBars{0x2e, 0x26, 0x22, 0xff};
constexpr SDL_Color kBackground{0xff, 0xf8, 0xee, 0xff};

// The icon is cosmetic: a window without one is better than no game.
void setIcon(SDL_Window* window, const std::string& svg) {
    if (svg.empty()) return;
    const InputFile f = readInputFile(svg, FileKind::Icon);
    // 64 pixels: what window managers and task bars show, sharp enough.
    const SurfacePtr icon = f ? svgSurface(f.bytes, 64, 64) : nullptr;
    if (!icon) {
        const std::string why = f ? "the window icon " + svg + " is no SVG that draws" : f.error;
        std::fprintf(stderr, "hungry-critter: %s; the window has no icon\n", why.c_str());
        return;
    }
    SDL_SetWindowIcon(window, icon.get());
}

// One pointer at a time: the first press owns the pointer until it is
// released. Touches are taken as finger events, so the mouse events SDL
// makes from them are dropped (and touches SDL makes from the mouse).
class Pointer {
public:
    enum class Source { None, Mouse, Finger };
    bool down(Source s, SDL_FingerID finger) {
        if (source_ != Source::None) return false;
        source_ = s;
        finger_ = finger;
        return true;
    }
    bool up(Source s, SDL_FingerID finger) {
        if (source_ != s || (s == Source::Finger && finger != finger_)) return false;
        source_ = Source::None;
        return true;
    }

private:
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
};

// The game is active while its window has focus, is not minimised and the
// app is in the foreground; notices go out only when that changes.
class Activity {
public:
    void focus(bool v) { focused_ = v; }
    void minimised(bool v) { minimised_ = v; }
    void background(bool v) { background_ = v; }
    void deliver(DesktopHooks& hooks) {
        const bool now = focused_ && !minimised_ && !background_;
        if (now == active_) return;
        active_ = now;
        auto& hook = now ? hooks.activate : hooks.deactivate;
        if (hook) hook();
    }
    bool active() const { return active_; }

private:
    bool focused_ = true, minimised_ = false, background_ = false;
    bool active_ = true;
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

class Loop {
public:
    Loop(const DesktopOptions& options, DesktopHooks& hooks)
        : options_(options), hooks_(hooks),
          size_(options.prefDir, options.rememberSize, options.width, options.height, options.fullscreen) {}
    int run();

private:
    void openWindow();
    void makeDrawer(double scale, bool starting);
    void handle(const SDL_Event& e);
    void pointer(bool down, Pointer::Source source, SDL_FingerID finger, double px, double py);
    void windowPoint(int wx, int wy, double& px, double& py) const;
    // Draws and presents; the times go into `cost`.
    void render(FrameCost& cost);
    double msSince(Uint64 from) const {
        return static_cast<double>(SDL_GetPerformanceCounter() - from) * 1000.0 / freq_;
    }
    void updateRasterScale();

    const DesktopOptions& options_;
    DesktopHooks& hooks_;
    WindowSize size_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SdlDrawer> drawer_;
    std::future<void> fontsOpening_;  // after drawer_: ends before it goes
    Letterbox box_;
    int outW_ = 0, outH_ = 0;
    double wantedScale_ = 0;
    Uint32 wantedSince_ = 0;
    bool running_ = true;
    bool minimised_ = false;
    bool redraw_ = true;  // the window's pixels are stale whatever the game shows
    Pointer pointer_;
    Activity activity_;
    double freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 holdSince_ = 0;  // when the screen began waiting for its pictures
    bool holding_ = false;  // the game waits too, so that no step goes unseen
    bool picturesChecked_ = false;  // asked of this drawer's workers
};

void Loop::openWindow() {
    const ScreenRect place = size_.opening();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (size_.fullscreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(options_.title.c_str(), place.x, place.y, place.w, place.h, flags));
    if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_.get(), kMinWindowW, kMinWindowH);
    setIcon(window_.get(), options_.iconSvg);
    SDL_ShowWindow(window_.get());
    size_.shown(window_.get());

    renderer_.reset(makeWindowRenderer(window_.get()));
    if (!renderer_) throw std::runtime_error(std::string("cannot make a renderer: ") + SDL_GetError());
}

void Loop::makeDrawer(double scale, bool starting) {
    if (fontsOpening_.valid()) fontsOpening_.wait();  // it holds the drawer
    drawer_.reset();
    drawer_ = std::make_unique<SdlDrawer>(renderer_.get(), gameFonts(), scale, rasterThreads());
    // The text faces open beside the first frame, which draws no text; a
    // broken font file stops the game right after it (render). The
    // pictures are checked once a frame is up.
    if (starting) fontsOpening_ = std::async(std::launch::async, [d = drawer_.get()] { d->openFonts(); });
    picturesChecked_ = false;
    if (hooks_.drawerReady) hooks_.drawerReady(*drawer_);
    wantedScale_ = scale;
}

void Loop::windowPoint(int wx, int wy, double& px, double& py) const {
    // Window coordinates are not pixels on high-DPI screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    px = wx * (static_cast<double>(outW_) / std::max(1, ww));
    py = wy * (static_cast<double>(outH_) / std::max(1, wh));
}

void Loop::pointer(bool down, Pointer::Source source, SDL_FingerID finger, double px, double py) {
    if (down ? !pointer_.down(source, finger) : !pointer_.up(source, finger)) return;
    double x = 0, y = 0;
    box_.toDisplay(px, py, x, y);
    auto& hook = down ? hooks_.pointerDown : hooks_.pointerUp;
    if (hook) hook(x, y);
}

void Loop::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        running_ = false;
        break;
    case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        // F11 toggles; Esc is the way out of full screen that players try
        // first, and means nothing in a window.
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_ESCAPE && full)) {
            SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            if (full) {
                SDL_SetWindowResizable(window_.get(), SDL_TRUE);
                size_.restore(window_.get());
            }
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            double px = 0, py = 0;
            windowPoint(e.button.x, e.button.y, px, py);
            pointer(e.type == SDL_MOUSEBUTTONDOWN, Pointer::Source::Mouse, 0, px, py);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
            pointer(e.type == SDL_FINGERDOWN, Pointer::Source::Finger, e.tfinger.fingerId, e.tfinger.x * outW_,
                    e.tfinger.y * outH_);
        }
        break;
    case SDL_WINDOWEVENT:
        redraw_ = true;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: activity_.focus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: activity_.focus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            activity_.minimised(true);
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            activity_.minimised(false);
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: size_.changed(window_.get(), e.window.data1, e.window.data2); break;
        default: break;
        }
        activity_.deliver(hooks_);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        activity_.background(true);
        activity_.deliver(hooks_);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        activity_.background(false);
        activity_.deliver(hooks_);
        break;
    case SDL_RENDER_TARGETS_RESET:
        drawer_->dropFaded();
        redraw_ = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // Every texture is gone with the device.
        makeDrawer(drawer_->rasterScale(), false);
        drawer_->setViewport(box_.offsetX, box_.offsetY, box_.scale);
        break;
    default: break;
    }
}

void Loop::updateRasterScale() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    if (w != outW_ || h != outH_) {
        outW_ = w;
        outH_ = h;
        box_ = fitDisplay(w, h);
        drawer_->setViewport(box_.offsetX, box_.offsetY, box_.scale);
    }
    // Textures follow the pixel density once a resize has come to rest;
    // meanwhile the old ones are scaled.
    if (box_.scale != wantedScale_) {
        wantedScale_ = box_.scale;
        wantedSince_ = SDL_GetTicks();
    }
    if (wantedScale_ != drawer_->rasterScale() && SDL_GetTicks() - wantedSince_ >= kRasterSettleMs) {
        drawer_->setRasterScale(wantedScale_);
    }
}

void Loop::render(FrameCost& cost) {
    static const engine::DrawList kNothing;
    const Uint64 start = SDL_GetPerformanceCounter();
    const engine::DrawList& list = hooks_.drawList ? hooks_.drawList() : kNothing;
    // A still screen is left as it is: no blending, no upload, no present.
    if (!redraw_ && drawer_->sameAsLastDraw(list)) {
        cost.tickDrawMs += msSince(start);
        return;
    }
    // A screen whose pictures are on their way waits for them a little,
    // rather than making them all in this frame.
    if (drawer_->waitingFor(list)) {
        if (holdSince_ == 0) holdSince_ = start;
        if (static_cast<double>(start - holdSince_) * 1000.0 / freq_ < kMaxHoldMs) {
            holding_ = true;
            cost.tickDrawMs += msSince(start);
            return;
        }
    }
    if (holdSince_ != 0) cost.heldMs = static_cast<double>(start - holdSince_) * 1000.0 / freq_;
    holdSince_ = 0;
    holding_ = false;
    redraw_ = false;
    SDL_Renderer* r = renderer_.get();
    SDL_SetRenderDrawColor(r, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderClear(r);
    const SDL_FRect display{static_cast<float>(box_.offsetX), static_cast<float>(box_.offsetY),
                            static_cast<float>(kDisplayWidth * box_.scale),
                            static_cast<float>(kDisplayHeight * box_.scale)};
    SDL_SetRenderDrawColor(r, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderFillRectF(r, &display);
    const auto madeBefore = drawer_->madeNowCount();
    drawer_->draw(list);
    cost.made += static_cast<int>(drawer_->madeNowCount() - madeBefore);
    cost.tickDrawMs += msSince(start);
    const Uint64 presentStart = SDL_GetPerformanceCounter();
    SDL_RenderPresent(r);
    cost.presentMs += msSince(presentStart);
    if (!picturesChecked_) {
        // Off the way to the first frame: on the workers, after the
        // pictures asked for so far.
        picturesChecked_ = true;
        if (fontsOpening_.valid()) fontsOpening_.get();
        drawer_->checkLater(options_.pictures);
    }
}

int Loop::run() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    gameFonts();  // a missing font stops start-up before any window shows
    openWindow();
    if (hooks_.start) hooks_.start();
    SDL_GetRendererOutputSize(renderer_.get(), &outW_, &outH_);
    box_ = fitDisplay(outW_, outH_);
    makeDrawer(box_.scale, true);
    drawer_->setViewport(box_.offsetX, box_.offsetY, box_.scale);

    std::unique_ptr<FrameLog> log;
    if (!options_.frameLog.empty()) log = std::make_unique<FrameLog>(options_.frameLog);
    const double freq = freq_;
    const Uint64 step = static_cast<Uint64>(freq / engine::kFrameRate);
    Uint64 next = SDL_GetPerformanceCounter();
    long frames = 0;
    SDL_Event e;
    // The game thread's work of one turn; a turn that ran no game step adds
    // its work to the next frame's.
    FrameCost cost;
    while (running_) {
        Uint64 mark = SDL_GetPerformanceCounter();
        const auto uploadsBefore = drawer_->uploadCount();
        Uint64 now = SDL_GetPerformanceCounter();
        int steps = 0;
        if (holding_) next = now;  // no catching up on the wait
        while (!holding_ && now >= next && steps < kMaxCatchUpFrames && running_) {
            if (hooks_.frame) hooks_.frame();
            next += step;
            ++steps;
            if (options_.quitAfterFrames > 0 && ++frames >= options_.quitAfterFrames) running_ = false;
        }
        if (now >= next) next = now + step;  // too far behind: drop, do not race
        const bool drawTurn = steps > 0 || holding_;
        (drawTurn ? cost.tickDrawMs : cost.otherMs) += msSince(mark);
        mark = SDL_GetPerformanceCounter();
        // Input comes in after the step and before the draw, as in headless
        // play: a frame that a press enters is drawn before the next step
        // moves it on. While a new screen waits for its pictures, input waits
        // too: a tap would land on a screen the player has not seen.
        if (holding_) {
            SDL_PumpEvents();
        } else if (steps > 0) {
            while (running_ && SDL_PollEvent(&e)) handle(e);
            if (hooks_.idle) hooks_.idle();
        }
        size_.settle(window_.get());
        cost.otherMs += msSince(mark);
        if (drawTurn) {
            cost.steps += steps;
            updateRasterScale();
            mark = SDL_GetPerformanceCounter();
            drawer_->pump(kUploadSeconds);
            cost.otherMs += msSince(mark);
            if (!minimised_) render(cost);
            else holding_ = false;
        } else {
            mark = SDL_GetPerformanceCounter();
            drawer_->pump(kUploadSeconds);
            cost.otherMs += msSince(mark);
        }
        now = SDL_GetPerformanceCounter();
        cost.uploaded += static_cast<int>(drawer_->uploadCount() - uploadsBefore);
        if (drawTurn && !holding_) {
            cost.textureMb = static_cast<double>(drawer_->textureBytes()) / (1 << 20);
            if (log) log->add(cost);
            cost = {};
        }
        if (holding_) {
            SDL_Delay(1);
        } else if (running_ && next > now) {
            const Uint32 ms = static_cast<Uint32>((next - now) * 1000 / freq);
            SDL_Delay(ms > 0 ? ms : 1);
        }
    }
    if (log) log->finish();

    size_.remember(window_.get());
    if (fontsOpening_.valid()) fontsOpening_.wait();
    drawer_.reset();
    renderer_.reset();
    window_.reset();
    return 0;
}

}  // namespace

Letterbox fitDisplay(int outW, int outH) {
    Letterbox b;
    if (outW <= 0 || outH <= 0) return b;
    b.scale = std::min(outW / kDisplayWidth, outH / kDisplayHeight);
    // Whole-pixel offsets keep textures drawn 1:1 on pixel boundaries.
    b.offsetX = std::floor((outW - kDisplayWidth * b.scale) / 2);
    b.offsetY = std::floor((outH - kDisplayHeight * b.scale) / 2);
    return b;
}

int runDesktop(const DesktopOptions& options, DesktopHooks& hooks) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    }
    struct VideoGuard {
        ~VideoGuard() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
    } guard;
    Loop loop(options, hooks);
    return loop.run();
}

}  // namespace hc::platform::desktop
