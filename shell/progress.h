// The player's progress: the highest cleared stage, kept on the device.
#pragma once

#include <memory>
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
    // A clear of `stage`: raised at once and stored unless it lies below the
    // progress. The write goes to the disk beside the frames; a store that
    // fails still leaves it raised in memory, so the player goes on, and the
    // write is tried again at the next clear and by flush().
    void cleared(int stage);
    // At exit: waits for the writes under way, then writes a progress that a
    // failed write left unsaved.
    void flush();
    // A raised progress that the store has not made durable yet.
    bool unsaved() const { return saving_->unsaved; }

    // A stored text as a stage count, clamped to 0..lastStage; nothing when it is no whole number.
    static std::optional<int> parse(const std::string& text, int lastStage);

private:
    static constexpr const char* kStoreName = "r509save";
    static constexpr const char* kKey = "clear_stage";
    platform::Store& store_;
    int lastStage_;
    // Shared with the writes under way, which report after the frame that
    // started them; only the newest write's answer counts.
    struct Saving {
        bool unsaved = false;
        int newest = 0;
    };
    std::shared_ptr<Saving> saving_ = std::make_shared<Saving>();
    void save(bool wait);
};

}  // namespace hc::shell
