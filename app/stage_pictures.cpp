#include "app/stage_pictures.h"

#include <unordered_set>

#include "engine/picture_sets.h"
#include "platform/desktop/sdl_drawer.h"

namespace hc::app {

StagePictures::StagePictures(const engine::TimelineLibrary& lib, const engine::ClipClass& gameClass,
                             const std::vector<int>& stageFrames, int setupFrame) {
    const auto shared = engine::classesOnFrame(gameClass, setupFrame);
    std::vector<std::set<std::string>> stageClasses(stageFrames.size());
    std::set<std::string> containers, inStages;
    for (std::size_t n = 1; n < stageFrames.size(); ++n) {
        std::set<std::string> own;
        for (const auto& c : engine::classesOnFrame(gameClass, stageFrames[n]))
            if (!shared.count(c)) own.insert(c);
        containers.insert(own.begin(), own.end());
        stageClasses[n] = engine::reachableClasses(lib, own);
        inStages.insert(stageClasses[n].begin(), stageClasses[n].end());
    }
    // The shell's: what the game clip reaches without entering a stage, and
    // whatever no stage holds (the overlays, made by code).
    const auto viaShell = engine::reachableClasses(lib, {"root", gameClass.name}, containers);
    std::set<std::string> shellClasses;
    for (const auto& [name, cls] : lib.classes())
        if (viaShell.count(name) || !inStages.count(name)) shellClasses.insert(name);
    shell_ = engine::picturesOf(lib, shellClasses);
    const std::unordered_set<const engine::PictureSpec*> inShell(shell_.begin(), shell_.end());
    stages_.resize(stageFrames.size());
    for (std::size_t n = 1; n < stageFrames.size(); ++n)
        for (const auto* p : engine::picturesOf(lib, stageClasses[n]))
            if (!inShell.count(p)) stages_[n].push_back(p);
}

const std::vector<const engine::PictureSpec*>& StagePictures::stage(int n) const {
    static const std::vector<const engine::PictureSpec*> kNone;
    return n >= 1 && n < static_cast<int>(stages_.size()) ? stages_[static_cast<std::size_t>(n)] : kNone;
}

void StagePictures::attach(platform::desktop::SdlDrawer* drawer) {
    drawer_ = drawer;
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
