// The game window's size: remembered between runs (window.txt in the pref
// folder) and fitted, with the frame the window manager draws round it,
// into what the desktop's panels leave free.
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <string>

namespace hc::platform::desktop {

// The smallest window: the item bar's slots still take a finger.
constexpr int kMinWindowW = 160, kMinWindowH = 240;

// The remembered window in `folder` (window.txt): true and the size when it
// holds one; false for no file or for any bytes that are none, told on
// standard error when the file is there but cannot be read.
bool readWindowFile(const std::string& folder, int& w, int& h, bool& fullscreen);

// A rectangle on the desktop, in window-manager coordinates.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};
// The frame a window manager draws round a window (title bar, borders).
struct FrameSize {
    int left = 0, right = 0, top = 0, bottom = 0;
};
// Where a window that wants a client area of w x h goes so that it and its
// frame lie inside `usable` (the display less its panels): the size as
// wanted when it fits, else scaled down with its shape kept (never below
// minW x minH); centred in what is left.
ScreenRect placeWindow(int w, int h, const ScreenRect& usable, const FrameSize& frame, int minW, int minH);

// One window's size from opening to closing: the windowed size follows the
// player's resizes (not full screen or maximised) and is what leaving full
// screen restores and what the next run opens at.
class WindowSize {
public:
    // `prefDir` empty: SDL's pref folder for "hungry-critter"; `remember`
    // false: nothing is read or written. w x h and `fullscreen`: the first
    // window when none is remembered.
    WindowSize(std::string prefDir, bool remember, int w, int h, bool fullscreen);

    // Where the window opens, in the remembered size where there is one.
    ScreenRect opening();
    bool fullscreen() const { return fullscreen_; }
    // Once the window shows: it is placed again when its frame is known
    // (settle, each loop turn), so the frame fits too.
    void shown(SDL_Window* window);
    void settle(SDL_Window* window);
    void changed(SDL_Window* window, int w, int h);
    // Leaving full screen: back to the windowed size.
    void restore(SDL_Window* window) const;
    // At close: kept for the next run (a maximised window keeps the last one).
    void remember(SDL_Window* window);

private:
    // The folder of the remembered window, or empty when it is not remembered.
    std::string folder() const;

    std::string prefDir_;
    bool remember_;
    int w_, h_;  // wanted, before fitting the screen
    bool fullscreen_;
    int windowedW_ = 0, windowedH_ = 0;
    std::optional<ScreenRect> screen_;  // the usable area, when the display tells it
    // The first placing, until the window's frame is known.
    std::optional<Uint32> placingSince_;
};

}  // namespace hc::platform::desktop
