// The player's progress: the highest cleared stage, kept on the device.
#pragma once

#include "engine/display.h"
#include "platform/platform.h"

namespace hc::shell {

class Progress {
public:
    explicit Progress(platform::Store& store) : store_(store) {}

    // The highest cleared stage, 0 before any clear.
    int clear_stage = 0;

    // Boot: a stored whole number of at least 0; anything else reads as a first run.
    void load();
    // Whether the stage-select screen opens stage n's button.
    bool unlocked(int stage) const { return stage <= clear_stage + 1; }
    // A clear of `stage`: stored and raised unless it lies below the progress.
    // A store that fails still raises it in memory, so the player goes on.
    void cleared(int stage);

private:
    static constexpr const char* kStoreName = "r509save";
    static constexpr const char* kKey = "clear_stage";
    platform::Store& store_;
};

}  // namespace hc::shell
