#include "platform/web/frame_clock.h"

#include <cmath>

namespace hc::platform::web {

int FrameClock::ticksDue(double nowMs) {
    if (!running_) {
        running_ = true;
        next_ = nowMs + period_;
        return 1;
    }
    // A frame a hair early (timestamps snap to the display's vsync) still
    // counts: without the slack a 60 Hz display would miss ticks at random.
    constexpr double kSlackMs = 1.0;
    int due = 0;
    while (nowMs + kSlackMs >= next_ && due < maxCatchUp_) {
        next_ += period_;
        ++due;
    }
    if (nowMs + kSlackMs >= next_) {
        // Too far behind (a long stall): drop the rest and keep the pace from now.
        const double behind = std::floor((nowMs + kSlackMs - next_) / period_) + 1;
        dropped_ += static_cast<long>(behind);
        next_ += behind * period_;
    }
    return due;
}

}  // namespace hc::platform::web
