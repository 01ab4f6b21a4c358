#include "engine/picture_sets.h"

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
                                       const std::set<std::string>& stop) {
    std::set<std::string> seen;
    std::vector<std::string> todo(from.begin(), from.end());
    while (!todo.empty()) {
        const std::string name = std::move(todo.back());
        todo.pop_back();
        if (stop.count(name) || !seen.insert(name).second) continue;
        const ClipClass* cls = lib.find(name);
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
        const ClipClass* cls = lib.find(name);
        if (!cls || cls->itemFrames) continue;
        for (const auto& layer : cls->layers)
            for (const auto& span : layer.spans)
                if (span.kind == ChildKind::Picture && span.picture && seen.insert(span.picture).second)
                    out.push_back(span.picture);
    }
    return out;
}

}  // namespace hc::engine
