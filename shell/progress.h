// The player's progress: the highest cleared stage, kept on the device.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace hc::shell {

class Progress {
public:
    Progress(platform::Store& store, int lastStage) : store_(store), lastStage_(lastStage) {}

    // The highest cleared stage, 0 before any clear. It never goes down.
    int clear_stage = 0;

    // Boot: the stored value, clamped to 0..last stage; anything else reads as a first run.
    void load();
    // Whether the stage-select screen opens stage n's button.
    bool unlocked(int stage) const { return stage <= clear_stage + 1; }
    // A clear of `stage`: stored and raised unless it lies below the progress.
    // A store that fails still raises it in memory, so the player goes on, and
    // the write is tried again at the next clear and by flush().
    void cleared(int stage);
    // Writes a progress that a failed write left unsaved (at exit).
    void flush();
    // A raised progress that the store has not taken yet.
    bool unsaved() const { return unsaved_; }

    // A stored text as a stage count, clamped to 0..lastStage; nothing when it is no whole number.
    static std::optional<int> parse(const std::string& text, int lastStage);

private:
    static constexpr const char* kStoreName = "r509save";
    static constexpr const char* kKey = "clear_stage";
    platform::Store& store_;
    int lastStage_;
    bool unsaved_ = false;
    void save();
};

}  // namespace hc::shell
