#include "platform/desktop/window_size.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "platform/file_store.h"
#include "platform/input_file.h"

namespace hc::platform::desktop {

namespace {

constexpr const char* kWindowStore = "window";  // window.txt

bool wholeNumber(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

void writeWindowFile(const std::string& folder, int w, int h, bool fullscreen) {
    if (folder.empty()) return;
    FileStore files(folder, nullptr, FileKind::Window);
    files.write(kWindowStore, {{"width", std::to_string(w)},
                               {"height", std::to_string(h)},
                               {"fullscreen", fullscreen ? "1" : "0"}});
}

}  // namespace

// window.txt: the windowed size, and whether the game was left in full
// screen (leaving full screen then restores that size). Written like the
// progress, so a crash never leaves half a file. Any bytes at all read as a
// size or as none.
bool readWindowFile(const std::string& folder, int& w, int& h, bool& fullscreen) {
    if (folder.empty()) return false;
    const FileStore files(folder, nullptr, FileKind::Window);
    const InputFile f = readInputFile(files.pathOf(kWindowStore), FileKind::Window);
    if (!f) {
        if (f.status != InputFile::Status::Missing)
            std::fprintf(stderr, "hungry-critter: %s; the window opens at its usual size\n", f.error.c_str());
        return false;
    }
    const auto v = parseStoreText(f.bytes);
    int rw = 0, rh = 0;
    bool full = false;
    if (v.count("width") && v.count("height")) {
        if (!wholeNumber(v.at("width"), rw) || !wholeNumber(v.at("height"), rh)) return false;
        full = v.count("fullscreen") && v.at("fullscreen") == "1";
    } else {
        // Earlier versions wrote the bare size, "W H".
        std::istringstream in(f.bytes);
        if (!(in >> rw >> rh)) return false;
    }
    if (rw < kMinWindowW || rh < kMinWindowH || rw > 16384 || rh > 16384) return false;
    w = rw;
    h = rh;
    fullscreen = full;
    return true;
}

ScreenRect placeWindow(int w, int h, const ScreenRect& usable, const FrameSize& frame, int minW, int minH) {
    const int roomW = usable.w - frame.left - frame.right, roomH = usable.h - frame.top - frame.bottom;
    ScreenRect r{0, 0, std::max(w, 1), std::max(h, 1)};
    if (r.w > roomW || r.h > roomH) {
        const double s = std::min(static_cast<double>(roomW) / r.w, static_cast<double>(roomH) / r.h);
        r.w = std::max(minW, static_cast<int>(std::floor(r.w * s)));
        r.h = std::max(minH, static_cast<int>(std::floor(r.h * s)));
    }
    // Too small a screen even for the smallest window: its top left shows.
    r.x = usable.x + frame.left + std::max(0, (roomW - r.w) / 2);
    r.y = usable.y + frame.top + std::max(0, (roomH - r.h) / 2);
    return r;
}

WindowSize::WindowSize(std::string prefDir, bool remember, int w, int h, bool fullscreen)
    : prefDir_(std::move(prefDir)), remember_(remember), w_(w), h_(h), fullscreen_(fullscreen) {}

std::string WindowSize::folder() const {
    if (!remember_) return {};
    if (!prefDir_.empty()) return prefDir_;
    char* pref = SDL_GetPrefPath("", "hungry-critter");
    if (!pref) return {};
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

ScreenRect WindowSize::opening() {
    readWindowFile(folder(), w_, h_, fullscreen_);
    // The window and its frame fit in what the display leaves free of its
    // panels: a 640x960 window on a 768-pixel screen would hide the item bar.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        screen_ = ScreenRect{usable.x, usable.y, usable.w, usable.h};
    ScreenRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w_, h_};
    if (screen_) place = placeWindow(w_, h_, *screen_, {}, kMinWindowW, kMinWindowH);
    windowedW_ = place.w;
    windowedH_ = place.h;
    return place;
}

void WindowSize::shown(SDL_Window* window) {
    if (!screen_ || fullscreen_) return;
    placingSince_ = SDL_GetTicks();
    settle(window);
}

void WindowSize::settle(SDL_Window* window) {
    if (!placingSince_) return;
    // The window manager tells the frame's size some time after the window
    // shows; without a frame by then there is none.
    constexpr Uint32 kFrameWaitMs = 1000;
    FrameSize f;
    if (SDL_GetWindowBordersSize(window, &f.top, &f.left, &f.bottom, &f.right) == 0 &&
        (f.top || f.left || f.bottom || f.right)) {
        const ScreenRect r = placeWindow(w_, h_, *screen_, f, kMinWindowW, kMinWindowH);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (r.w != w || r.h != h) SDL_SetWindowSize(window, r.w, r.h);
        SDL_SetWindowPosition(window, r.x, r.y);
        windowedW_ = r.w;
        windowedH_ = r.h;
        placingSince_.reset();
    } else if (SDL_GetTicks() - *placingSince_ > kFrameWaitMs) {
        placingSince_.reset();
    }
}

void WindowSize::changed(SDL_Window* window, int w, int h) {
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    windowedW_ = w;
    windowedH_ = h;
}

void WindowSize::restore(SDL_Window* window) const { SDL_SetWindowSize(window, windowedW_, windowedH_); }

void WindowSize::remember(SDL_Window* window) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool full = flags & SDL_WINDOW_FULLSCREEN;
    if (!full) SDL_GetWindowSize(window, &windowedW_, &windowedH_);
    if (!(flags & SDL_WINDOW_MAXIMIZED)) writeWindowFile(folder(), windowedW_, windowedH_, full);
}

}  // namespace hc::platform::desktop
