// Which pictures the renderer holds: the shell's (asked for at boot,
// made in the background), the stage being played and the one likely next.
// A stage left behind gives its pictures back, so memory stays flat however
// many stages are played.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "platform/platform.h"

namespace hc::shell {
class R509;
}

namespace hc::app {

class StagePictures : public platform::PictureHints {
public:
    // `gameClass`: the game clip's class; stage n is its frame `stageFrames[n]`
    // (index 1..), and `setupFrame` holds what every stage frame shares.
    StagePictures(const engine::TimelineLibrary& lib, const engine::ClipClass& gameClass,
                  const std::vector<int>& stageFrames, int setupFrame);
    // The game's own clip, with its stage frames.
    explicit StagePictures(const engine::TimelineLibrary& lib);

    // The pictures of these classes are not held: what a feature switched
    // off would show. Call before attach().
    void leaveOut(const std::set<std::string>& classes);
    // A new renderer (start, a lost device): the shell's pictures and those
    // of the stages held are asked of it again.
    void attach(platform::PictureCache* cache);
    void stageSoon(int stage) override;
    // The stage on screen (0 on the title, select and setup screens, which
    // keep the last stage: retry comes back to it). Cheap when unchanged.
    void shown(int stage);
    // shown() for what the game clip shows now: a stage only on its own frame.
    void follow(const shell::R509* game);

    const std::vector<const engine::PictureSpec*>& shell() const { return shell_; }
    // Pictures of stage `n` that the shell does not hold already (its
    // timelines read first where the library reads them when needed).
    const std::vector<const engine::PictureSpec*>& stage(int n) const;
    int stageCount() const { return static_cast<int>(stages_.size()) - 1; }

private:
    void want(int stage);
    void retain();

    const engine::TimelineLibrary& lib_;
    const engine::ClipClass& gameClass_;
    int setupFrame_;
    std::vector<const engine::PictureSpec*> shell_;
    // [0] is empty; a stage whose timelines were not read is worked out when asked for.
    mutable std::vector<std::vector<const engine::PictureSpec*>> stages_;
    mutable std::vector<bool> known_;
    platform::PictureCache* drawer_ = nullptr;
    std::vector<int> stageFrames_;
    int current_ = 0, next_ = 0;
    std::set<int> held_;  // stages whose pictures were asked for and not yet let go
};

}  // namespace hc::app
