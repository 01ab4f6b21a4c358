#include "app/stage_pictures.h"

#include <algorithm>

#include "engine/picture_sets.h"
#include "shell/r509.h"

namespace hc::app {

StagePictures::StagePictures(const engine::TimelineLibrary& lib, const engine::ClipClass& gameClass,
                             const std::vector<int>& stageFrames, int setupFrame)
    : lib_(lib), gameClass_(gameClass), setupFrame_(setupFrame), stageFrames_(stageFrames) {
    auto groups = engine::pictureGroups(lib, gameClass, stageFrames, setupFrame);
    shell_ = std::move(groups.shell);
    stages_ = std::move(groups.stages);
    known_.assign(stages_.size(), !lib.waiting());
}

namespace {
std::vector<int> gameStageFrames() {
    std::vector<int> frames(shell::kStageCount + 1, 0);
    for (int n = 1; n <= shell::kStageCount; ++n) frames[static_cast<std::size_t>(n)] = shell::stageFrameOf(n);
    return frames;
}
}  // namespace

StagePictures::StagePictures(const engine::TimelineLibrary& lib)
    : StagePictures(lib, lib.get("r509_1"), gameStageFrames(), shell::kSetupFrame) {}

void StagePictures::follow(const shell::R509* g) {
    const bool inStage = g && g->stage_num >= 1 && g->stage_num < static_cast<int>(stageFrames_.size()) &&
                         g->currentFrame() == stageFrames_[static_cast<std::size_t>(g->stage_num)];
    shown(inStage ? g->stage_num : 0);
}

const std::vector<const engine::PictureSpec*>& StagePictures::stage(int n) const {
    static const std::vector<const engine::PictureSpec*> kNone;
    if (n < 1 || n >= static_cast<int>(stages_.size())) return kNone;
    const auto i = static_cast<std::size_t>(n);
    if (!known_[i]) {
        stages_[i] = engine::stagePictures(lib_, gameClass_, stageFrames_, setupFrame_, i, shell_);
        known_[i] = true;
    }
    return stages_[i];
}

void StagePictures::leaveOut(const std::set<std::string>& classes) {
    const auto gone = engine::picturesOf(lib_, classes);
    std::erase_if(shell_,
                  [&](const engine::PictureSpec* p) { return std::find(gone.begin(), gone.end(), p) != gone.end(); });
}

void StagePictures::attach(platform::PictureCache* cache) {
    drawer_ = cache;
    if (!drawer_) return;
    // The stage on screen first: it is drawn next. Then the shell, then the next stage.
    drawer_->prefetch(stage(current_));
    drawer_->prefetch(shell_);
    drawer_->prefetch(stage(next_));
}

void StagePictures::want(int stage) {
    if (stage < 1 || stage > stageCount()) return;
    held_.insert(stage);
    if (drawer_) drawer_->prefetch(this->stage(stage));
}

void StagePictures::stageSoon(int stage) {
    if (stage < 1 || stage > stageCount()) return;
    next_ = stage;
    want(stage);
    retain();
}

void StagePictures::shown(int stage) {
    if (stage == 0 || stage == current_) return;
    current_ = stage;
    want(stage);
    retain();
}

void StagePictures::retain() {
    std::vector<const engine::PictureSpec*> keep = shell_;
    for (int s : {current_, next_}) keep.insert(keep.end(), stage(s).begin(), stage(s).end());
    for (auto it = held_.begin(); it != held_.end();) {
        if (*it == current_ || *it == next_) {
            ++it;
            continue;
        }
        if (drawer_) drawer_->release(stage(*it), keep);
        it = held_.erase(it);
    }
}

}  // namespace hc::app
