#include "platform/web/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using hc::platform::web::FrameClock;

// Ticks run over `seconds` of animation frames at `hz`, with each frame's
// timestamp off by up to `jitterMs` as browsers give them.
long ticksOver(double hz, double seconds, double jitterMs = 0) {
    FrameClock clock;
    long ticks = 0;
    const int frames = static_cast<int>(std::lround(hz * seconds));
    for (int i = 0; i <= frames; ++i) {
        const double jitter = jitterMs * std::sin(i * 12.9898);
        ticks += clock.ticksDue(1000 + i * 1000.0 / hz + jitter);
    }
    return ticks;
}

TEST(FrameClock, ThirtyTicksASecondWhateverTheDisplayRate) {
    for (double hz : {24.0, 30.0, 48.0, 59.94, 60.0, 75.0, 90.0, 120.0, 144.0, 165.0}) {
        SCOPED_TRACE(hz);
        // Ten seconds: 300 ticks, plus the one the first frame runs.
        EXPECT_NEAR(ticksOver(hz, 10), 301, 1);
        EXPECT_NEAR(ticksOver(hz, 10, 0.8), 301, 1);
    }
}

TEST(FrameClock, SixtyHertzTicksEveryOtherFrame) {
    FrameClock clock;
    int pattern[8];
    for (int i = 0; i < 8; ++i) pattern[i] = clock.ticksDue(i * 1000.0 / 60);
    EXPECT_EQ(pattern[0], 1);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(pattern[i], i % 2 == 0 ? 1 : 0) << i;
}

TEST(FrameClock, ALateFrameCatchesUpALittleThenDropsTheRest) {
    FrameClock clock;
    clock.ticksDue(0);
    EXPECT_EQ(clock.ticksDue(100), 3);  // three ticks were due
    EXPECT_EQ(clock.dropped(), 0);
    EXPECT_EQ(clock.ticksDue(2100), 3);  // two seconds lost: at most three made up
    EXPECT_EQ(clock.dropped(), 57);
    // ...and the pace goes on from there, with no burst.
    EXPECT_EQ(clock.ticksDue(2100 + 1000.0 / 60), 0);
    EXPECT_EQ(clock.ticksDue(2100 + 2000.0 / 60), 1);
}

TEST(FrameClock, NothingIsMadeUpForTimeSpentHidden) {
    FrameClock clock;
    clock.ticksDue(0);
    clock.ticksDue(1000.0 / 30);
    clock.pause();
    EXPECT_EQ(clock.ticksDue(60'000), 1);  // shown again a minute later: one tick, then the pace
    EXPECT_EQ(clock.ticksDue(60'000 + 1000.0 / 60), 0);
    EXPECT_EQ(clock.dropped(), 0);
}

}  // namespace
