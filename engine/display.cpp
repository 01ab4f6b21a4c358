/*
 * Keeps the object tree and answers questions about it: where an object lies, what its path is,
 * who listens to it. Children enter through addChildAt and leave through detach, which update the
 * child list and the raw parent pointer together; walks towards the root rely on that pairing.
 * Transforms and bounds compose the parent on the left, so a leaf's own placement applies first.
 * Handler lists are only stored here, and the runtime runs them.
 */
#include "engine/display.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace hc::engine {

Rect Rect::united(const Rect& o) const {
    // An empty rect adds nothing, not even its origin: {} united with {10, 10, 5, 5} stays {10,
    // 10, 5, 5} instead of stretching to 0, 0. That lets worldBounds start from a default Rect.
    if (empty()) return o;
    if (o.empty()) return *this;
    const double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

DisplayObject::~DisplayObject() = default;

bool DisplayObject::onStage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // A removed object keeps its runtime_, so a set pointer alone proves nothing; the topmost
    // ancestor must be the root itself.
    return runtime_ && o == runtime_->root();
}

Affine DisplayObject::worldTransform() const {
    Affine t = localTransform();
    for (const DisplayObject* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

namespace {
// Adds the box of `o` and its descendants to `acc`. `top` marks the object that was asked about:
// it is measured even when hidden, while a hidden descendant drops out with its whole subtree.
void boundsOf(const DisplayObject& o, const Affine& parent, Rect& acc, bool top) {
    if (!top && !o.visible) return;
    const Affine t = parent * o.localTransform();
    const Rect box = o.localBox();
    if (!box.empty()) {
        // All four corners are mapped, since rotation can make any of them the extreme one: a 10
        // by 4 box turned by 90 degrees covers 4 by 10.
        double xs[4], ys[4];
        t.apply(box.x, box.y, xs[0], ys[0]);
        t.apply(box.x + box.w, box.y, xs[1], ys[1]);
        t.apply(box.x, box.y + box.h, xs[2], ys[2]);
        t.apply(box.x + box.w, box.y + box.h, xs[3], ys[3]);
        const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
        const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
        acc = acc.united({x0, y0, x1 - x0, y1 - y0});
    }
    if (o.isContainer())
        for (const auto& c : static_cast<const Container&>(o).children()) boundsOf(*c, t, acc, false);
}
}  // namespace

Rect DisplayObject::worldBounds() const {
    Rect acc;
    Affine parentT;
    if (parent_) parentT = parent_->worldTransform();
    boundsOf(*this, parentT, acc, true);
    return acc;
}

std::string DisplayObject::path() const {
    std::vector<std::string> steps;
    // Steps are gathered from the object upwards and reversed below. The walk stops at the object
    // without a parent, so the root's own path is empty.
    for (const DisplayObject* o = this; o->parent_; o = o->parent_) {
        if (!o->name.empty()) {
            steps.push_back(o->name);
            continue;
        }
        // Unnamed: @CLASS[K], K counted among siblings of that class.
        const std::string cls = o->className();
        // Named siblings of the class count too: with children A, B, A, an unnamed last one is
        // "@A[1]" whether or not the first has a name.
        int k = 0;
        for (const auto& s : o->parent_->children()) {
            if (s.get() == o) break;
            if (s->className() == cls) ++k;
        }
        steps.push_back("@" + cls + "[" + std::to_string(k) + "]");
    }
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    return out;
}

// The first handler under a key wins. To swap it for another, the key must be removed first.
void DisplayObject::addHandler(HandlerList& list, const std::string& key, Handler h) {
    for (auto& [k, fn] : list)
        if (k == key) return;  // armed already: arming twice arms once
    list.emplace_back(key, std::move(h));
}

void DisplayObject::removeHandler(HandlerList& list, const std::string& key) {
    std::erase_if(list, [&](const auto& p) { return p.first == key; });
}

bool DisplayObject::hasHandler(const HandlerList& list, const std::string& key) {
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.first == key; });
}

void DisplayObject::onPress(const std::string& key, Handler h) { addHandler(press_, key, std::move(h)); }
void DisplayObject::offPress(const std::string& key) { removeHandler(press_, key); }
void DisplayObject::onClick(const std::string& key, Handler h) { addHandler(click_, key, std::move(h)); }
void DisplayObject::offClick(const std::string& key) { removeHandler(click_, key); }
bool DisplayObject::hasPressHandler(const std::string& key) const { return hasHandler(press_, key); }
bool DisplayObject::hasClickHandler(const std::string& key) const { return hasHandler(click_, key); }

int DisplayObject::intVar(const std::string& key) const {
    auto it = vars.find(key);
    if (it == vars.end()) return 0;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    // Drops the fraction, so 2.9 reads as 2 and -2.9 as -2. Text values fall through to 0, even
    // when they spell a number.
    if (auto* d = std::get_if<double>(&it->second)) return static_cast<int>(*d);
    return 0;
}

// --- Container -------------------------------------------------------------

void Container::addChild(ObjectPtr child) { addChildAt(std::move(child), numChildren()); }

void Container::addChildAt(ObjectPtr child, int index) {
    if (!child) return;
    // Leaving the old parent comes before the clamp, so `index` counts in the list without the
    // child: in [A, B, C], adding A at 2 gives [B, C, A]. The `child` argument keeps the object
    // alive in between.
    if (child->parent_) child->parent_->removeChild(*child);
    index = std::clamp(index, 0, numChildren());
    child->parent_ = this;
    if (!child->runtime_) child->runtime_ = runtime_;
    DisplayObject* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    // Called last, so that an override finds the parent, the runtime and the child list already in
    // place.
    raw->attached();
}

// `index` must be in range; callers look it up first.
void Container::detach(std::size_t index) {
    ObjectPtr keep = children_[index];  // outlives the erase for the caller's stack
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    keep->parent_ = nullptr;
}

void Container::removeChild(DisplayObject& child) {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child) {
            // `child` may be destroyed here if the list held the last reference, so it is not
            // touched again.
            detach(i);
            return;
        }
}

int Container::childIndex(const DisplayObject& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child) return static_cast<int>(i);
    return -1;
}

// Moves the child without detaching it: parent_ stays and attached() is not called again. `index`
// is the place in the finished list, clamped after the erase, so moving A in [A, B, C] to 5 puts
// it last.
void Container::setChildIndex(DisplayObject& child, int index) {
    const int from = childIndex(child);
    if (from < 0) return;
    ObjectPtr keep = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(keep));
}

DisplayObject* Container::find(const std::string& childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

DisplayObject& Container::child(const std::string& childName) const {
    if (auto* c = find(childName)) return *c;
    throw ContentError("no child '" + childName + "' in " + (parent() ? path() : std::string("the root")));
}

// --- leaves ----------------------------------------------------------------

Rect Picture::localBox() const {
    // Without a spec the box is empty, so the picture adds no bounds and takes no hits.
    if (!spec_) return {};
    return {-anchorX, -anchorY, spec_->w, spec_->h};
}

bool Picture::hitLocal(double lx, double ly) const {
    const Rect b = localBox();
    // The right and bottom edges are left out, so two boxes that touch never both claim a point on
    // their border.
    return lx >= b.x && ly >= b.y && lx < b.x + b.w && ly < b.y + b.h;
}

bool Hotspot::hitLocal(double lx, double ly) const {
    if (shape_ == HotspotShape::Rect) return lx >= 0 && ly >= 0 && lx < w_ && ly < h_;
    const double rx = w_ / 2, ry = h_ / 2;
    // A flat ellipse has no inside, and the division below needs both radii above zero.
    if (rx <= 0 || ry <= 0) return false;
    // Offsets are scaled to a unit circle. In a 20 by 10 area the point (18, 9) gives 0.8 and 0.8,
    // a sum of 1.28, and misses, though the rectangle would take it.
    const double dx = (lx - rx) / rx, dy = (ly - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool TextField::hitLocal(double lx, double ly) const {
    return lx >= 0 && ly >= 0 && lx < w_ && ly < h_;
}

}  // namespace hc::engine
