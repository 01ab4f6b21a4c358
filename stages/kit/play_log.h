// What the stage objects look at while one step of play runs, for a tool that
// asks which parts of a stage a step depends on (the stage explorer). Off
// unless a log is set: then each look costs one test of a null pointer.
#pragma once

#include <memory>
#include <vector>

#include "engine/display.h"

namespace hc::stages {

struct PlayLog {
    // The log being written, or null (play as always).
    static inline PlayLog* current = nullptr;

    struct Look {
        // Held, so that what a step takes off the display can still be told apart.
        std::shared_ptr<const engine::DisplayObject> by;    // whose words or conditions looked
        std::shared_ptr<const engine::DisplayObject> what;  // what they found (for a flag: the container)
    };
    std::vector<Look> looks;
    // Objects whose own words ran (a frame script or a press row): they read
    // and may change themselves.
    std::vector<std::shared_ptr<const engine::DisplayObject>> ran;
    // The bar was read: the selected item, or the free slots where an item
    // could come or not.
    bool bar = false;
    // Code of a stage's own ran (a hook): it may have read anything.
    bool unknown = false;

    void clear() {
        looks.clear();
        ran.clear();
        bar = unknown = false;
    }
};

}  // namespace hc::stages
