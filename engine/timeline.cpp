/*
 * Works out a child's transform on a given frame and answers lookups in the library of clip
 * classes. find() looks in classes_ first, then in waiting_, where a hit makes read() parse the
 * whole file that holds the class and run validate() again. validate() therefore accepts
 * references to classes still waiting and checks those classes themselves once they are read.
 * Pictures are appended to pictures_ and owned there, so the raw pointers held by spans need the
 * library to outlive them.
 */
#include "engine/timeline.h"

#include <algorithm>
#include <functional>

namespace hc::engine {

namespace {

void applyKey(const Key& k, Transform& t) {
    if (k.x) t.x = *k.x;
    if (k.y) t.y = *k.y;
    if (k.sx) t.sx = *k.sx;
    if (k.sy) t.sy = *k.sy;
    if (k.r) t.r = *k.r;
    if (k.a) t.a = *k.a;
}

}  // namespace

// Keys passed so far are applied in full, then the next one is blended in by u. With x=0 on frame
// 1 and x=100 on frame 11, frame 6 has 5/10 of the way behind it, and a linear ease gives x=50. A
// value the later key leaves unset is equal in `to` and `t`, so it does not move. After the last
// key its values hold. Key frames must strictly increase, or the division would be by zero.
Transform SpanDef::at(int frame) const {
    Transform t;
    if (keys.empty()) return t;
    applyKey(keys[0], t);
    // Walk the keys; between two keys interpolate what the later one sets.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& k = keys[i];
        if (frame >= k.frame) {
            applyKey(k, t);
            continue;
        }
        const Key& prev = keys[i - 1];
        const double u = easeAmount(prev.ease, double(frame - prev.frame) / double(k.frame - prev.frame));
        Transform to = t;
        applyKey(k, to);
        t.x += (to.x - t.x) * u;
        t.y += (to.y - t.y) * u;
        t.sx += (to.sx - t.sx) * u;
        t.sy += (to.sy - t.sy) * u;
        t.r += (to.r - t.r) * u;
        t.a += (to.a - t.a) * u;
        break;
    }
    return t;
}

void TimelineLibrary::validate() const {
    for (const auto& [name, cls] : classes_)
        for (std::size_t li = 0; li < cls->layers.size(); ++li)
            for (std::size_t si = 0; si < cls->layers[li].spans.size(); ++si) {
                const SpanDef& s = cls->layers[li].spans[si];
                if (s.kind == ChildKind::Clip && !defines(s.clipClass))
                    throw TimelineError(cls->file + ": classes." + name + ".layers[" + std::to_string(li) +
                                        "]: unknown class '" + s.clipClass + "'");
            }
    // A class that holds itself, however deep, would build without end.
    std::map<std::string, int> depth;  // -1 while being walked
    std::function<int(const ClipClass&)> depthOf = [&](const ClipClass& cls) -> int {
        // Finding -1 here means the walk came back to a class it has not finished, which is a
        // cycle. A finished class returns its stored depth, so one held in many places is walked
        // once.
        auto [it, fresh] = depth.try_emplace(cls.name, -1);
        if (!fresh) {
            if (it->second < 0) throw TimelineError(cls.file + ": classes." + cls.name + ": holds itself");
            return it->second;
        }
        int deepest = 0;
        for (const auto& l : cls.layers)
            for (const auto& s : l.spans)
                // A class not read yet is walked when it is.
                if (const ClipClass* held = loaded(s.clipClass); s.kind == ChildKind::Clip && held)
                    deepest = std::max(deepest, depthOf(*held));
        // A class holding no clips has depth 1, so a chain of 32 classes passes and one of 33 is
        // refused.
        if (deepest + 1 > kMaxNesting)
            throw TimelineError(cls.file + ": classes." + cls.name + ": clips nested more than " +
                                std::to_string(kMaxNesting) + " deep");
        return depth[cls.name] = deepest + 1;
    };
    for (const auto& [name, cls] : classes_) depthOf(*cls);
}

const ClipClass* TimelineLibrary::loaded(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

bool TimelineLibrary::defines(const std::string& name) const { return classes_.count(name) || waiting_.count(name); }

const ClipClass* TimelineLibrary::find(const std::string& name) const {
    if (const ClipClass* c = loaded(name)) return c;
    auto it = waiting_.find(name);
    if (it == waiting_.end()) return nullptr;
    // Reading a file adds what the library already stood for: a lookup
    // stays a lookup to its callers.
    const_cast<TimelineLibrary*>(this)->read(it->second);
    return loaded(name);
}

const ClipClass& TimelineLibrary::get(const std::string& name) const {
    if (auto* c = find(name)) return *c;
    throw ContentError("no timeline for clip class '" + name + "'");
}

std::vector<const PictureSpec*> TimelineLibrary::pictures() const {
    std::vector<const PictureSpec*> out;
    for (const auto& p : pictures_) out.push_back(p.get());
    return out;
}

// Ids count up from 1 in the order pictures are added. Each picture has its own allocation, so
// pointers already handed out survive the vector growing.
const PictureSpec* TimelineLibrary::addPicture(PictureSpec pic) {
    pic.id = nextPictureId_++;
    pictures_.push_back(std::make_unique<PictureSpec>(std::move(pic)));
    return pictures_.back().get();
}

const PictureSpec* TimelineLibrary::makePicture(PictureSpec pic) { return addPicture(std::move(pic)); }

const PictureSpec* TimelineLibrary::itemPictureFor(int id, double w, double h) {
    return items_.sized(id, w, h, [this](PictureSpec pic) { return addPicture(std::move(pic)); });
}

const PictureSpec* TimelineLibrary::itemPicture(int id) const { return items_.first(id); }

}  // namespace hc::engine
