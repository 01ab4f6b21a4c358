// Game ticks from the browser's animation frames: exactly 30 a second of real
// time whatever the display's rate (60, 90, 120 Hz or an uneven one), none
// while the page is hidden, and no burst of catching up after a stall.
#pragma once

#include "engine/units.h"

namespace hc::platform::web {

class FrameClock {
public:
    explicit FrameClock(double ticksPerSecond = engine::kFrameRate, int maxCatchUp = 3)
        : period_(1000.0 / ticksPerSecond), maxCatchUp_(maxCatchUp) {}

    // Given an animation frame's timestamp (milliseconds, monotonic), the
    // number of game ticks due now. The first frame after a start or a
    // resume runs one tick and sets the pace from there.
    int ticksDue(double nowMs);
    // The page was hidden: nothing is due until it shows again, and the time
    // away is not made up.
    void pause() { running_ = false; }
    // Ticks skipped because a frame came too late to make them all up.
    long dropped() const { return dropped_; }

private:
    double period_;
    int maxCatchUp_;
    bool running_ = false;
    double next_ = 0;  // when the next tick is due
    long dropped_ = 0;
};

}  // namespace hc::platform::web
