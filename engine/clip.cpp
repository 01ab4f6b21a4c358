/*
 * Moves a clip between its frames and keeps its timeline children in step. Every move goes through
 * enter, which records the frame, swaps the children and then runs the frame script. Scripts can
 * move the clip again from inside that call, so frame_ is compared with the frame being entered,
 * and the outer move gives up once a nested one has overtaken it. Frame 0 means none was entered
 * yet.
 */
#include "engine/clip.h"

#include <algorithm>

#include "engine/runtime.h"

namespace hc::engine {

std::string Clip::className() const { return class_ ? class_->name : "Clip"; }

void Clip::gotoAndStop(int frame) {
    // Set before enter, so that a script on the target frame can still change it.
    playing_ = false;
    enter(frame);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = true;
    enter(frame);
}

void Clip::nextFrame() {
    playing_ = false;
    if (frame_ < totalFrames()) enter(frame_ + 1);
}

void Clip::prevFrame() {
    playing_ = false;
    if (frame_ > 1) enter(frame_ - 1);
}

void Clip::advance() {
    if (!playing_ || frame_ == 0) return;
    // Wraps from the last frame to 1, where nextFrame would stay.
    const int next = frame_ >= totalFrames() ? 1 : frame_ + 1;
    if (next != frame_) enter(next);
}

void Clip::attached() {
    if (frame_ == 0) enter(1);
}

std::shared_ptr<Timer> Clip::makeTimer(double seconds, std::function<void()> onFire) {
    if (!runtime()) throw ContentError("a timer needs a clip that belongs to a runtime");
    return std::make_shared<Timer>(*runtime(), weak_from_this(), seconds, std::move(onFire));
}

namespace {
struct ChainGuard {
    int& depth;
    explicit ChainGuard(int& d, const Clip& clip, int frame) : depth(d) {
        if (++depth > Runtime::kMaxChainDepth) {
            // A constructor that throws gets no destructor call, so the count is put back here.
            --depth;
            throw ContentError("endless chain of frame moves at " + clip.path() + " (" + clip.className() +
                               ") entering frame " + std::to_string(frame));
        }
    }
    ~ChainGuard() { --depth; }
};
}  // namespace

void Clip::enter(int frame) {
    // In a clip of 10 frames, 0 becomes 1 and 99 becomes 10. Asking for the current frame neither
    // rebuilds the children nor runs the script again.
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == frame_) return;
    int localDepth = 0;
    ChainGuard guard(runtime() ? runtime()->chainDepth_ : localDepth, *this, frame);
    frame_ = frame;
    rebuildChildren(frame);
    // A child's script may have moved this clip on already.
    if (frame_ != frame) return;
    if (runtime_) runtime_->guard(this, frame, "frame script", [&] { frameScript(frame); });
    else frameScript(frame);
}

void Clip::rebuildChildren(int frame) {
    if (!class_) return;
    // Children that the new frame no longer holds go first.
    for (std::size_t i = children_.size(); i-- > 0;) {
        // Going from the end keeps the indexes still to visit valid after a detach. Children
        // without a span are left alone.
        const SpanDef* s = children_[i]->span_;
        if (s && (frame < s->from || frame > s->to)) detach(i);
    }
    for (int layer = 0; layer < static_cast<int>(class_->layers.size()); ++layer) {
        for (const SpanDef& span : class_->layers[static_cast<std::size_t>(layer)].spans) {
            if (frame < span.from || frame > span.to) continue;
            // Spans are matched by address, so a child whose span covers both frames stays the
            // same object. Unless the span is animated, its transform is not touched and changes
            // made by scripts last.
            auto held = std::find_if(children_.begin(), children_.end(),
                                     [&](const ObjectPtr& c) { return c->span_ == &span; });
            if (held != children_.end()) {
                if (span.animated()) {
                    const Transform t = span.at(frame);
                    DisplayObject& c = **held;
                    c.x = t.x, c.y = t.y, c.scaleX = t.sx, c.scaleY = t.sy, c.rotation = t.r, c.alpha = t.a;
                }
                continue;
            }
            ObjectPtr child = runtime_->build(span);
            child->layer_ = layer;
            const Transform t = span.at(frame);
            child->x = t.x, child->y = t.y, child->scaleX = t.sx, child->scaleY = t.sy;
            child->rotation = t.r, child->alpha = t.a;
            // Above the highest timeline child of this layer or below; else
            // below the lowest timeline child of a higher layer.
            int index = -1;
            // With children on layers 0, 0 and 2, a new child of layer 1 gets index 2.
            for (int i = 0; i < numChildren(); ++i) {
                const int l = children_[static_cast<std::size_t>(i)]->layer_;
                if (l >= 0 && l <= layer) index = i + 1;
            }
            if (index < 0) {
                index = 0;
                for (int i = 0; i < numChildren(); ++i)
                    if (children_[static_cast<std::size_t>(i)]->layer_ > layer) {
                        index = i;
                        break;
                    }
            }
            // Layer and transform are set before this call because adding the child can run its
            // first script.
            addChildAt(std::move(child), index);
            // The new child's frame-1 script may have moved this clip on.
            if (frame_ != frame) return;
        }
    }
}

}  // namespace hc::engine
