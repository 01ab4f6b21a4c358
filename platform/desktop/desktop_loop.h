// The desktop game loop: one resizable, letterboxed window, input in display
// units, activate/deactivate notices and 30 game frames a second.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/draw.h"
#include "engine/units.h"

namespace hc::platform::desktop {

class SdlDrawer;

struct DesktopHooks {
    // Once the window is open, before the drawer is made and the first
    // frame: what the game needs that could be made meanwhile. It may still
    // set the options' pictures. An exception stops start-up.
    std::function<void()> start;
    std::function<void()> frame;                          // one game iteration (timers, clips, tick)
    std::function<const engine::DrawList&()> drawList;    // what to draw after it
    std::function<void(double x, double y)> pointerDown;  // display units; bars lie outside 0..320 x 0..480
    std::function<void(double x, double y)> pointerUp;
    std::function<void()> activate, deactivate;           // each transition once
    std::function<void()> idle;                           // every loop turn: network, sound completions
    // The drawer, each time one is made (start, a lost device): what the
    // game wants cached is asked of it from here on (prefetch, release).
    std::function<void(SdlDrawer&)> drawerReady;
};

struct DesktopOptions {
    std::string title = "Hungry Critter";
    // First window size, when none is remembered: twice the display.
    int width = 2 * static_cast<int>(engine::kDisplayWidth), height = 2 * static_cast<int>(engine::kDisplayHeight);
    bool fullscreen = false;   // first full-screen state, when none is remembered
    // The window's icon (an SVG); empty: none.
    std::string iconSvg;
    // Folder for the remembered window size and full-screen state; empty:
    // SDL's pref folder for "hungry-critter". Remembering can be switched off
    // (automation).
    std::string prefDir;
    bool rememberSize = true;
    // The game's pictures, checked in the background once the first frame
    // is up: a broken one is reported, naming its file, and left out.
    std::vector<const engine::PictureSpec*> pictures;
    // Automation: stop after this many game frames (0: run until closed).
    long quitAfterFrames = 0;
    // Where to write one line per drawn frame and a summary (empty: none).
    std::string frameLog;
};

// Runs until the window closes (or quitAfterFrames). Returns 0 then.
// Start-up faults (no window, a missing or broken font) throw std::runtime_error.
int runDesktop(const DesktopOptions& options, DesktopHooks& hooks);

// Where the 320x480 display sits in an output of outW x outH pixels.
struct Letterbox {
    double offsetX = 0, offsetY = 0, scale = 1;
    // Output pixel -> display units; points in the bars fall outside the display.
    void toDisplay(double px, double py, double& x, double& y) const {
        x = (px - offsetX) / scale;
        y = (py - offsetY) / scale;
    }
};
Letterbox fitDisplay(int outW, int outH);

}  // namespace hc::platform::desktop
