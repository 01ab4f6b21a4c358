#include "engine/picture_sets.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

namespace hc::engine {

std::set<std::string> classesOnFrame(const ClipClass& cls, int frame) {
    std::set<std::string> out;
    for (const auto& layer : cls.layers)
        for (const auto& span : layer.spans)
            if (span.kind == ChildKind::Clip && span.from <= frame && frame <= span.to) out.insert(span.clipClass);
    return out;
}

std::set<std::string> reachableClasses(const TimelineLibrary& lib, const std::set<std::string>& from,
                                       const std::set<std::string>& stop, bool read) {
    std::set<std::string> seen;
    std::vector<std::string> todo(from.begin(), from.end());
    while (!todo.empty()) {
        const std::string name = std::move(todo.back());
        todo.pop_back();
        if (stop.count(name) || !seen.insert(name).second) continue;
        const ClipClass* cls = read ? lib.find(name) : lib.loaded(name);
        if (!cls) continue;
        for (const auto& layer : cls->layers)
            for (const auto& span : layer.spans)
                if (span.kind == ChildKind::Clip) todo.push_back(span.clipClass);
    }
    return seen;
}

std::vector<const PictureSpec*> picturesOf(const TimelineLibrary& lib, const std::set<std::string>& classes) {
    std::vector<const PictureSpec*> out;
    std::unordered_set<const PictureSpec*> seen;
    for (const auto& name : classes) {
        const ClipClass* cls = lib.loaded(name);
        if (!cls || cls->itemFrames) continue;
        for (const auto& layer : cls->layers)
            for (const auto& span : layer.spans)
                if (span.kind == ChildKind::Picture && span.picture && seen.insert(span.picture).second)
                    out.push_back(span.picture);
    }
    return out;
}

namespace {

// The classes stage n's frame holds that the setup frame does not.
std::set<std::string> stageOwn(const ClipClass& gameClass, const std::vector<int>& stageFrames, int setupFrame,
                               std::size_t n) {
    const auto shared = classesOnFrame(gameClass, setupFrame);
    std::set<std::string> own;
    for (const auto& c : classesOnFrame(gameClass, stageFrames[n]))
        if (!shared.count(c)) own.insert(c);
    return own;
}

std::vector<const PictureSpec*> notIn(const std::vector<const PictureSpec*>& pictures,
                                      const std::unordered_set<const PictureSpec*>& held) {
    std::vector<const PictureSpec*> out;
    for (const auto* p : pictures)
        if (!held.count(p)) out.push_back(p);
    return out;
}

}  // namespace

PictureGroups pictureGroups(const TimelineLibrary& lib, const ClipClass& gameClass, const std::vector<int>& stageFrames,
                            int setupFrame) {
    PictureGroups out;
    std::vector<std::set<std::string>> stageClasses(stageFrames.size());
    std::set<std::string> containers, inStages;
    for (std::size_t n = 1; n < stageFrames.size(); ++n) {
        const auto own = stageOwn(gameClass, stageFrames, setupFrame, n);
        containers.insert(own.begin(), own.end());
        stageClasses[n] = reachableClasses(lib, own, {}, false);
        inStages.insert(stageClasses[n].begin(), stageClasses[n].end());
    }
    // The shell's: what the game clip reaches without entering a stage, and
    // whatever no stage holds (the overlays, made by code).
    const auto viaShell = reachableClasses(lib, {"root", gameClass.name}, containers);
    std::set<std::string> shellClasses;
    for (const auto& [name, cls] : lib.classes())
        if (viaShell.count(name) || !inStages.count(name)) shellClasses.insert(name);
    out.shell = picturesOf(lib, shellClasses);
    // In the order the screens come (the title's, then the select screen's,
    // ...; the overlays last), so that the screen a player goes to next is
    // made first.
    std::unordered_map<const PictureSpec*, int> firstFrame;
    auto seenOn = [&](const PictureSpec* p, int frame) {
        auto [it, fresh] = firstFrame.emplace(p, frame);
        if (!fresh) it->second = std::min(it->second, frame);
    };
    for (const auto& layer : gameClass.layers)
        for (const auto& span : layer.spans) {
            if (span.kind == ChildKind::Picture && span.picture) seenOn(span.picture, span.from);
            if (span.kind == ChildKind::Clip && !containers.count(span.clipClass))
                for (const auto* p : picturesOf(lib, reachableClasses(lib, {span.clipClass}, containers)))
                    seenOn(p, span.from);
        }
    std::stable_sort(out.shell.begin(), out.shell.end(), [&](const PictureSpec* a, const PictureSpec* b) {
        auto rank = [&](const PictureSpec* p) {
            auto it = firstFrame.find(p);
            return it == firstFrame.end() ? INT_MAX : it->second;
        };
        return rank(a) < rank(b);
    });
    const std::unordered_set<const PictureSpec*> inShell(out.shell.begin(), out.shell.end());
    out.stages.resize(stageFrames.size());
    for (std::size_t n = 1; n < stageFrames.size(); ++n) out.stages[n] = notIn(picturesOf(lib, stageClasses[n]), inShell);
    return out;
}

std::vector<const PictureSpec*> stagePictures(const TimelineLibrary& lib, const ClipClass& gameClass,
                                              const std::vector<int>& stageFrames, int setupFrame, std::size_t n,
                                              const std::vector<const PictureSpec*>& shell) {
    auto classes = reachableClasses(lib, stageOwn(gameClass, stageFrames, setupFrame, n));
    // What the stage's files hold beside its timelines (clips its words add
    // at play) comes with it.
    std::set<std::string> files;
    for (const auto& name : classes)
        if (const ClipClass* c = lib.loaded(name)) files.insert(c->file);
    for (const auto& [name, cls] : lib.classes())
        if (files.count(cls->file)) classes.insert(name);
    return notIn(picturesOf(lib, classes), {shell.begin(), shell.end()});
}

}  // namespace hc::engine
