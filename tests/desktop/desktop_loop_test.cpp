// The desktop loop on SDL's dummy video driver: events pushed from the game's
// frame hook come back as the game's pointer and activity notices.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/desktop/desktop_loop.h"
#include "platform/desktop/sdl_drawer.h"

namespace hc::platform::desktop {
namespace {

namespace fs = std::filesystem;

// The scale is the smaller of width/320 and height/480, and the space left over is split evenly
// into two bars. For 1000x960 that gives min(3.125, 2) = 2 and (1000 - 640) / 2 = 180 on each
// side. The 321x480 case pins the rounding: half a pixel is left over, yet the offset must be 0.
TEST(FitDisplay, KeepsTheAspectWithBars) {
    struct Case {
        int w, h;
        double scale, ox, oy;
    };
    for (const Case& c : {Case{640, 960, 2, 0, 0}, Case{1000, 960, 2, 180, 0}, Case{640, 1200, 2, 0, 120},
                          Case{320, 480, 1, 0, 0}, Case{321, 480, 1, 0, 0}, Case{1920, 1080, 2.25, 600, 0}}) {
        const Letterbox b = fitDisplay(c.w, c.h);
        EXPECT_DOUBLE_EQ(b.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b.offsetX, c.ox) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b.offsetY, c.oy) << c.w << "x" << c.h;
    }
    // Window to display undoes the fit: (100 - 180) / 2 = -40 and 480 / 2 = 240. The result is not
    // clamped, so a caller can tell a point in a bar by its sign.
    double x = 0, y = 0;
    fitDisplay(1000, 960).toDisplay(100, 480, x, y);
    EXPECT_LT(x, 0) << "a point in the left bar is outside the display";
    EXPECT_DOUBLE_EQ(y, 240);
}

// Taking the event by value gives the temporaries built below an address; SDL copies the event
// into its queue, so it need not live past the call.
void push(SDL_Event e) { SDL_PushEvent(&e); }

// Coordinates are window pixels, not display units. Passing SDL_TOUCH_MOUSEID as which marks the
// event as one SDL made up from a touch; the fields not set here stay zero.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, so x = 0.5 is 320 pixels in a 640
// wide window. The touch device is fixed, which leaves the finger id as the one thing that tells
// two fingers apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL sends each window change under the one type SDL_WINDOWEVENT; what happened goes in
// window.event.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event app(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Runs the real loop with hooks that only record. A test sets onFrame_ to push events at chosen
// frame numbers, calls runDesktop, which blocks until the loop quits, and then compares log_ with
// the notices it expects.
class DesktopLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Override priority makes the hint win over an SDL_VIDEODRIVER set in the environment, so
        // no real window opens.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // The process id keeps test processes running side by side out of each other's window.txt.
        dir_ = fs::temp_directory_path() / ("hc_loop_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        options_.prefDir = dir_.string();
        // The return type is spelled out because a lambda would otherwise return a copy of list_
        // rather than a reference to it.
        hooks_.drawList = [this]() -> const engine::DrawList& { return list_; };
        hooks_.frame = [this] {
            // Counted before the callback runs, so the first frame a test sees is number 1.
            ++frames_;
            if (onFrame_) onFrame_(frames_);
        };
        // The casts cut towards zero, so a click at 187.5 is logged as 187; expected strings have
        // to allow for that.
        auto point = [](const char* what, double x, double y) {
            return std::string(what) + " " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
        };
        hooks_.pointerDown = [this, point](double x, double y) { log_.push_back(point("down", x, y)); };
        hooks_.pointerUp = [this, point](double x, double y) { log_.push_back(point("up", x, y)); };
        hooks_.activate = [this] { log_.push_back("activate"); };
        hooks_.deactivate = [this] { log_.push_back("deactivate"); };
        hooks_.idle = [this] { ++idles_; };
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // Tests in one process share this folder name, so a window.txt left behind would set the
        // next test's window size.
        fs::remove_all(dir_);
    }

    // A file that does not exist reads as an empty string, so a loop that saved nothing shows up
    // as a failed comparison.
    std::string windowFile() const {
        std::ifstream in(dir_ / "window.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
    DesktopOptions options_;
    DesktopHooks hooks_;
    engine::DrawList list_;
    // May be left empty; the frame hook checks before calling it.
    std::function<void(int)> onFrame_;
    std::vector<std::string> log_;
    int frames_ = 0, idles_ = 0;
};

// The dummy driver's screen is 1024x768: the 640x960 window the game asks
// for is fitted to it at 512x768, and the display fills it at 1.6x.
TEST_F(DesktopLoopTest, OnePointerInDisplayUnits) {
    options_.quitAfterFrames = 3;
    onFrame_ = [](int frame) {
        if (frame != 1) return;
        push(mouse(SDL_MOUSEBUTTONDOWN, 256, 384));                     // window 512x768: the centre
        push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));    // SDL's copy of a touch
        push(mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID));
        push(mouse(SDL_MOUSEBUTTONDOWN, 100, 100, 0, SDL_BUTTON_RIGHT));  // not the game's button
        push(mouse(SDL_MOUSEBUTTONUP, 264, 392));
        push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
        push(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger while the first is down
        push(finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
        push(finger(SDL_FINGERUP, 7, 1.0f, 1.0f));
    };
    EXPECT_EQ(runDesktop(options_, hooks_), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"down 160,240", "up 165,245", "down 160,120", "up 320,480"}));
}

// The press comes in after the step, as in headless play (`tick` then
// `tap`): what it changes is drawn before the next step moves the game on,
// and it still lands after the same number of frames.
TEST_F(DesktopLoopTest, WhatAPressChangesIsDrawnBeforeTheNextStep) {
    options_.quitAfterFrames = 4;
    int pressedAfter = 0, releasedAfter = 0;
    std::vector<std::string> drawn;
    onFrame_ = [](int frame) {
        if (frame == 1) push(mouse(SDL_MOUSEBUTTONDOWN, 320, 480));
        if (frame == 2) push(mouse(SDL_MOUSEBUTTONUP, 320, 480));
    };
    hooks_.pointerDown = [&](double, double) { pressedAfter = frames_; };
    hooks_.pointerUp = [&](double, double) { releasedAfter = frames_; };
    hooks_.drawList = [&]() -> const engine::DrawList& {
        drawn.push_back(std::to_string(frames_) + (pressedAfter ? " down" : "") + (releasedAfter ? " up" : ""));
        return list_;
    };
    EXPECT_EQ(runDesktop(options_, hooks_), 0);
    EXPECT_EQ(pressedAfter, 1);
    EXPECT_EQ(releasedAfter, 2);
    EXPECT_EQ(drawn, (std::vector<std::string>{"1 down", "2 down up", "3 down up", "4 down up"}));
}

// Ten events, four notices: the game counts as active only while it is both focused and in the
// foreground, and it hears of a change in that combined state, not of each event. The log starts
// with "deactivate", so the loop takes itself to be active from the start.
TEST_F(DesktopLoopTest, EachActivityChangeIsDeliveredOnce) {
    options_.quitAfterFrames = 3;
    onFrame_ = [](int frame) {
        if (frame != 1) return;
        push(window(SDL_WINDOWEVENT_FOCUS_LOST));
        push(window(SDL_WINDOWEVENT_FOCUS_LOST));
        push(window(SDL_WINDOWEVENT_MINIMIZED));
        push(window(SDL_WINDOWEVENT_RESTORED));      // still without focus
        push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
        push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
        push(app(SDL_APP_WILLENTERBACKGROUND));
        // Changes nothing by itself, as the game is already inactive, but it is why the return to
        // the foreground below must not activate it.
        push(window(SDL_WINDOWEVENT_FOCUS_LOST));
        push(app(SDL_APP_DIDENTERFOREGROUND));      // back, but not focused yet
        push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    };
    runDesktop(options_, hooks_);
    EXPECT_EQ(log_, (std::vector<std::string>{"deactivate", "activate", "deactivate", "activate"}));
}

// Sixteen frames have fifteen gaps between them, so the run from the first to the last should take
// 15/30 = 0.5 s.
TEST_F(DesktopLoopTest, ThirtyFramesASecondWithoutBurningACore) {
    options_.quitAfterFrames = 16;
    // Timed from the first frame on, so the window's start-up does not count.
    std::chrono::steady_clock::time_point first, last;
    // std::clock counts processor time, not time passed, so a loop that sleeps adds little to it
    // while one that spins adds about as much as the wall clock.
    std::clock_t cpu0 = 0, cpu1 = 0;
    onFrame_ = [&](int frame) {
        if (frame == 1) first = std::chrono::steady_clock::now(), cpu0 = std::clock();
        if (frame == 16) last = std::chrono::steady_clock::now(), cpu1 = std::clock();
    };
    runDesktop(options_, hooks_);
    const double wall = std::chrono::duration<double>(last - first).count();
    const double cpu = double(cpu1 - cpu0) / CLOCKS_PER_SEC;
    EXPECT_EQ(frames_, 16);
    // Never faster than 30 a second; slower only by what a loaded machine takes.
    EXPECT_GT(wall, 15.0 / 30 - 0.02) << "one frame each 1/30 s";
    EXPECT_LT(wall, 15.0 / 30 + 0.3);
    EXPECT_LT(cpu, wall * 0.6) << "the loop sleeps between frames";
    // With 16 frames this asks for at least 9 idle calls, so the idle hook has to run in the gaps
    // between most frames.
    EXPECT_GT(idles_, frames_ / 2);
}

// The stall costs 15 frames' time and 10 frames are still to come. The bound asks that about five
// of them keep the normal 1/30 s pace, which leaves the loop room to run a few at once to catch
// up.
TEST_F(DesktopLoopTest, CatchesUpAFewFramesAfterAStallThenDrops) {
    options_.quitAfterFrames = 12;
    onFrame_ = [](int frame) {
        if (frame == 2) SDL_Delay(500);  // 15 frames' worth
    };
    const auto wall0 = std::chrono::steady_clock::now();
    runDesktop(options_, hooks_);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // Without dropping, the 10 frames after the stall would all run at once.
    EXPECT_GT(wall, 0.5 + 5.0 / 30);
}

TEST_F(DesktopLoopTest, ClosingQuitsAndTheWindowSizeIsRemembered) {
    std::ofstream(dir_ / "window.txt") << "500 750\n";
    onFrame_ = [](int frame) {
        if (frame == 1) {
            // 500x750 shows the display at 1.5625x: its centre is the window's.
            push(mouse(SDL_MOUSEBUTTONDOWN, 250, 375));
            push(mouse(SDL_MOUSEBUTTONUP, 0, 0));
        }
        if (frame == 3) push(app(SDL_QUIT));
    };
    EXPECT_EQ(runDesktop(options_, hooks_), 0);
    EXPECT_LE(frames_, 4);
    EXPECT_EQ(log_, (std::vector<std::string>{"down 160,240", "up 0,0"}));
    EXPECT_EQ(windowFile(), "fullscreen=0\nheight=750\nwidth=500\n") << "the size of earlier versions is kept";

    std::ofstream(dir_ / "window.txt") << "garbage";
    log_.clear();
    frames_ = 0;
    EXPECT_EQ(runDesktop(options_, hooks_), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"down 156,234", "up 0,0"})) << "unreadable size: 640x960 fitted, 512x768";
}

// What the game builds while the window opens comes in between: after the
// window, before the drawer and the first frame; its fault stops start-up.
TEST_F(DesktopLoopTest, StartComesBetweenTheWindowAndTheDrawerAndItsFaultStopsStartUp) {
    options_.quitAfterFrames = 2;
    std::vector<std::string> order;
    auto windowOpen = [] {
        for (Uint32 id = 1; id < 1000; ++id)  // ids go on counting from one run to the next
            if (SDL_Window* w = SDL_GetWindowFromID(id); w && SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) return true;
        return false;
    };
    hooks_.start = [&] { order.push_back(windowOpen() ? "start, window" : "start"); };
    hooks_.drawerReady = [&](SdlDrawer&) { order.push_back("drawer"); };
    onFrame_ = [&](int frame) { order.push_back("frame " + std::to_string(frame)); };
    EXPECT_EQ(runDesktop(options_, hooks_), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"start, window", "drawer", "frame 1", "frame 2"}));

    order.clear();
    hooks_.start = [] { throw std::runtime_error("the data is torn"); };
    try {
        runDesktop(options_, hooks_);
        ADD_FAILURE() << "started all the same";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the data is torn");
    }
    EXPECT_TRUE(order.empty()) << "no drawer, no frame";
}

// The pictures are checked only once the first frame is up; a broken one
// is then reported by its file and play goes on without it.
TEST_F(DesktopLoopTest, ABrokenPictureIsReportedAfterTheFirstFrameAndPlayGoesOn) {
    engine::PictureSpec broken;
    broken.id = 7;
    broken.kind = engine::PictureKind::Svg;
    broken.svg = (dir_ / "torn.svg").string();
    std::ofstream(broken.svg) << "torn";
    broken.w = broken.h = 40;
    options_.pictures = {&broken};
    options_.quitAfterFrames = 150;  // five seconds at most
    SdlDrawer* drawer = nullptr;
    hooks_.drawerReady = [&](SdlDrawer& d) { drawer = &d; };
    bool uncheckedAtFirst = false;
    std::vector<std::string> faults;
    onFrame_ = [&](int frame) {
        if (frame == 1) uncheckedAtFirst = drawer && drawer->checksLeft() == 0 && drawer->checkFaults().empty();
        if (frame > 1 && faults.empty() && drawer && !drawer->checkFaults().empty()) {
            faults = drawer->checkFaults();
            push(app(SDL_QUIT));
        }
    };
    EXPECT_EQ(runDesktop(options_, hooks_), 0);
    EXPECT_TRUE(uncheckedAtFirst) << "nothing is checked before the first frame";
    ASSERT_EQ(faults.size(), 1u) << "no report within five seconds";
    EXPECT_NE(faults[0].find(broken.svg), std::string::npos) << faults[0];
}

// Only the key code is filled in. The repeat field stays 0, so the event reads as a fresh press
// and not as a held key.
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

// Where a click at window point (256, 384) lands tells the window's size: in
// the 512x768 window (640x960 fitted to the dummy driver's 1024x768 screen)
// that is the display's centre; full screen puts its left edge there.
TEST_F(DesktopLoopTest, EscLeavesFullScreenAndFullScreenIsRemembered) {
    const std::vector<std::string> windowed{"down 160,240", "up 0,0"}, full{"down 0,240", "up -160,0"};
    auto clickThen = [](std::vector<SDL_Event> before) {
        return [before](int frame) {
            if (frame == 1)
                for (const auto& e : before) push(e);
            if (frame == 3) {
                push(mouse(SDL_MOUSEBUTTONDOWN, 256, 384));
                push(mouse(SDL_MOUSEBUTTONUP, 0, 0));
            }
            if (frame == 5) push(app(SDL_QUIT));
        };
    };
    struct Case {
        const char* what;
        std::vector<SDL_Event> keys;
        std::vector<std::string> log;
        bool fullAtExit;
    };
    const std::vector<Case> cases = {
        {"Esc in a window does nothing", {key(SDLK_ESCAPE)}, windowed, false},
        {"F11 goes full screen", {key(SDLK_F11)}, full, true},
        {"full screen is remembered; Esc leaves it", {key(SDLK_ESCAPE)}, windowed, false},
        {"F11 twice is back in the window", {key(SDLK_F11), key(SDLK_F11)}, windowed, false},
    };
    for (const auto& c : cases) {
        log_.clear();
        frames_ = 0;
        onFrame_ = clickThen(c.keys);
        EXPECT_EQ(runDesktop(options_, hooks_), 0);
        EXPECT_EQ(log_, c.log) << c.what;
        EXPECT_EQ(windowFile(), std::string("fullscreen=") + (c.fullAtExit ? "1" : "0") + "\nheight=768\nwidth=512\n")
            << c.what << ": the windowed size stays what it was";
    }
}

}  // namespace
}  // namespace hc::platform::desktop
