/*
 * Drives the tree: builds objects from timeline spans, steps them frame by frame, routes the
 * pointer and flattens what is visible into draw commands. start() must come first to give the
 * tree a root. Each step then fires due timers, advances the clips and runs the tick listeners, in
 * that order. Timer, clip, tick and pointer callbacks all go through guard with an object, a frame
 * and a label. Since callbacks may change the tree or the lists being walked, the loops work on
 * copies, strong references or a fresh scan.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hc::engine {

// --- faults ------------------------------------------------------------------

std::string describe(const Fault& f) {
    return f.clipClass + " frame " + std::to_string(f.frame) + ", " + f.handler + " at " + f.path + ": " + f.what;
}

namespace {
// The clip an action on `o` belongs to: `o` itself, or the clip that holds it.
const Clip* clipOf(const DisplayObject* o) {
    for (; o; o = o->parent())
        if (auto* c = dynamic_cast<const Clip*>(o)) return c;
    return nullptr;
}

int frameOf(const DisplayObject& o) {
    const Clip* c = clipOf(&o);
    return c ? c->currentFrame() : 0;
}
}  // namespace

void Runtime::reportFault(const DisplayObject* where, int frame, const char* handler, const char* what) {
    Fault f;
    if (const Clip* c = clipOf(where)) f.clipClass = c->className();
    f.path = where ? where->path() : std::string();
    // path() is empty both for a missing object and for one without a parent, so the two are told
    // apart here.
    if (f.path.empty()) f.path = where && !where->parent() ? "the root" : "no object";
    f.frame = frame;
    f.handler = handler;
    f.what = what;
    // The policy may be dropped by the handler itself; keep it alive for the call.
    auto report = onFault;
    if (report) report(f);
}

// --- timers ----------------------------------------------------------------

void Timer::start() {
    // Starting a running timer again moves its deadline to a full period from now.
    running_ = true;
    deadline_ = runtime_.now() + seconds_;
    runtime_.armTimer(*this);
}

void Runtime::armTimer(Timer& t) {
    // Each start takes a new number, so among timers due together the one started last fires last.
    // The list holds a timer once, however often it is started.
    t.order_ = ++timerOrder_;
    for (auto& w : timers_)
        if (w.lock().get() == &t) return;
    timers_.push_back(t.weak_from_this());
}

void Runtime::fireDueTimers() {
    constexpr double kEps = 1e-9;
    // One timer fires per pass and the scan begins anew, because the callback may start, stop or
    // destroy others.
    for (;;) {
        std::erase_if(timers_, [](const std::weak_ptr<Timer>& w) { return w.expired(); });
        std::shared_ptr<Timer> due;
        for (auto& w : timers_) {
            auto t = w.lock();
            if (!t || !t->running_) continue;
            // Nothing fires into an object that has left the display.
            const auto owner = t->owner_.lock();
            if (!owner || !owner->onStage()) {
                // Stopped, not just passed over: putting the owner back on the display does not
                // revive the timer.
                t->running_ = false;
                continue;
            }
            // The tolerance absorbs rounding: a deadline of 0.1 + 0.2 comes out slightly above 0.3
            // and would otherwise miss the frame at 0.3.
            if (t->deadline_ > now() + kEps) continue;
            if (!due || t->deadline_ < due->deadline_ - kEps ||
                (std::abs(t->deadline_ - due->deadline_) <= kEps && t->order_ < due->order_))
                due = t;
        }
        if (!due) return;
        // Cleared before the call, so a callback may start the same timer again; clearing it
        // afterwards would undo that start.
        due->running_ = false;
        auto fn = due->onFire_;
        const auto owner = due->owner_.lock();
        guard(owner.get(), owner ? frameOf(*owner) : 0, "timer", fn);
    }
}

// --- construction ----------------------------------------------------------

Runtime::Runtime(const TimelineLibrary& library, std::uint64_t seed) : library_(library), random_(seed) {}

Runtime::~Runtime() {
    // Handlers and timers may hold the tree; break it top down.
    ticks_.clear();
    root_.reset();
}

void Runtime::registerClass(const std::string& name, ClipFactory factory) {
    factories_[name] = std::move(factory);
}

std::vector<std::string> Runtime::behaviourNames() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : factories_) out.push_back(n);
    return out;
}

// The clip comes back without a parent and not yet in a frame. The runtime is set here since no
// container has passed one on, and the class's fields overwrite equal keys that a factory has set.
std::shared_ptr<Clip> Runtime::create(const std::string& className) {
    const ClipClass& cls = library_.get(className);
    auto it = factories_.find(className);
    std::shared_ptr<Clip> clip = it != factories_.end() ? it->second(&cls) : std::make_shared<Clip>(&cls);
    clip->runtime_ = this;
    for (const auto& [k, v] : cls.fields) clip->vars[k] = v;
    return clip;
}

ObjectPtr Runtime::build(const SpanDef& span) {
    ObjectPtr obj;
    switch (span.kind) {
    case ChildKind::Clip: obj = create(span.clipClass); break;
    case ChildKind::Picture: {
        auto p = std::make_shared<Picture>(span.picture);
        p->anchorX = span.anchorX;
        p->anchorY = span.anchorY;
        obj = p;
        break;
    }
    case ChildKind::Hotspot: obj = std::make_shared<Hotspot>(span.hotspot, span.w, span.h); break;
    case ChildKind::Text: {
        auto t = std::make_shared<TextField>(span.w, span.h, span.style);
        t->text = span.text;
        obj = t;
        break;
    }
    }
    obj->runtime_ = this;
    obj->name = span.name;
    obj->visible = span.visible;
    obj->mouseEnabled = span.mouse;
    // Only the address is kept, so the span must outlive the object.
    obj->span_ = &span;
    return obj;
}

void Runtime::start(const std::string& rootClass) {
    root_ = create(rootClass);
    // The root is added to no container, so no attached() call comes for it and its first frame is
    // entered here.
    root_->enter(1);
}

// --- the frame loop --------------------------------------------------------

namespace {
// Lists parents before their children, and lower children before higher ones.
void gatherClips(const ObjectPtr& o, std::vector<std::shared_ptr<Clip>>& out) {
    if (!o->isContainer()) return;
    if (auto c = std::dynamic_pointer_cast<Clip>(o)) out.push_back(std::move(c));
    for (const auto& ch : static_cast<const Container&>(*o).children()) gatherClips(ch, out);
}
}  // namespace

void Runtime::step() {
    ++frames_;
    fireDueTimers();
    if (root_) {
        walk_.clear();
        gatherClips(root_, walk_);
        // The list was taken before any clip moved: clips made during this pass wait for the next
        // step, and those removed meanwhile are held alive but skipped.
        for (auto& c : walk_)
            if (c->onStage()) guard(c.get(), c->currentFrame(), "advance", [&] { c->advance(); });
        walk_.clear();
    }
    // Listeners may add or remove listeners while they run.
    for (std::size_t i = 0; i < ticks_.size(); ++i) {
        // Copied, because the call may grow or shrink ticks_ and move the stored function. The
        // size is read anew each round, so a listener added now still runs in this step.
        auto fn = ticks_[i].fn;
        const auto owner = ticks_[i].owner.lock();
        guard(owner.get(), owner ? frameOf(*owner) : 0, "tick", fn);
    }
}

int Runtime::addTick(std::function<void()> fn, std::weak_ptr<const DisplayObject> owner) {
    ticks_.push_back(Tick{nextTick_, std::move(fn), std::move(owner)});
    return nextTick_++;
}

void Runtime::removeTick(int id) {
    std::erase_if(ticks_, [&](const Tick& t) { return t.id == id; });
}

// --- pointer ---------------------------------------------------------------

namespace {
bool invert(const Affine& t, double x, double y, double& lx, double& ly) {
    // A zero determinant means the object is squashed to a line or point, for instance by scaleX
    // 0, and cannot be hit. Otherwise, with x 100 and scaleX 2, display x 110 maps back to local
    // 5.
    const double det = t.a * t.d - t.b * t.c;
    if (std::abs(det) < 1e-12) return false;
    const double px = x - t.tx, py = y - t.ty;
    lx = (t.d * px - t.c * py) / det;
    ly = (-t.b * px + t.a * py) / det;
    return true;
}

// Who takes a hit on leaf `leaf`: the leaf (hotspots) or its parent, unless
// an ancestor keeps input from its children, which then takes it itself.
DisplayObject* receiverOf(DisplayObject& leaf) {
    DisplayObject* cand = leaf.interactive() ? &leaf : leaf.parent();
    // The loop does not stop at the first match, so the outermost container with mouseChildren off
    // wins.
    for (Container* p = leaf.parent(); p; p = p->parent())
        if (!p->mouseChildren) cand = p;
    if (!cand || !cand->mouseEnabled) return nullptr;
    return cand;
}

DisplayObject* hitRec(DisplayObject& o, const Affine& parentT, double x, double y) {
    // Only `visible` counts here: an object with alpha 0 is not drawn but still takes hits.
    if (!o.visible) return nullptr;
    const Affine t = parentT * o.localTransform();
    if (o.isContainer()) {
        const auto& kids = static_cast<Container&>(o).children();
        // Runs from the top of the stack down. A leaf whose receiver has the mouse disabled yields
        // null, so the search goes on to what lies beneath it.
        for (std::size_t i = kids.size(); i-- > 0;)
            if (auto* r = hitRec(*kids[i], t, x, y)) return r;
        return nullptr;
    }
    double lx, ly;
    if (!invert(t, x, y, lx, ly) || !o.hitLocal(lx, ly)) return nullptr;
    return receiverOf(o);
}

// The target and its ancestors, innermost first, held by strong references. As the chain is fixed
// before handlers run, moving an object midway does not change who hears the event.
std::vector<ObjectPtr> chainOf(DisplayObject& target) {
    std::vector<ObjectPtr> chain;
    for (DisplayObject* o = &target; o; o = o->parent()) chain.push_back(o->shared_from_this());
    return chain;
}
}  // namespace

DisplayObject* Runtime::hitTest(double x, double y) const {
    if (!root_ || x < 0 || y < 0 || x >= kDisplayWidth || y >= kDisplayHeight) return nullptr;
    return hitRec(*root_, Affine{}, x, y);
}

std::shared_ptr<DisplayObject> Runtime::pointerDown(double x, double y) {
    DisplayObject* hit = hitTest(x, y);
    // Forgotten before the miss check, so a press on nothing cannot leave an older target to be
    // clicked.
    pressed_.reset();
    if (!hit) return nullptr;
    // Held, so that a handler that removes it leaves the caller a live object.
    std::shared_ptr<DisplayObject> target = hit->shared_from_this();
    pressed_ = target;
    for (auto& obj : chainOf(*target)) {
        auto handlers = obj->press_;
        for (auto& handler : handlers)
            if (obj->hasPressHandler(handler.first))
                guard(obj.get(), frameOf(*obj), handler.first.c_str(), [&] { handler.second(*obj); });
    }
    return target;
}

void Runtime::pointerUp(double x, double y) {
    auto pressed = pressed_.lock();
    pressed_.reset();
    DisplayObject* target = hitTest(x, y);
    // A click needs press and release on the same receiver. If the pressed object has died,
    // `pressed` is null and nothing matches.
    if (!target || target != pressed.get()) return;
    for (auto& obj : chainOf(*target)) {
        auto handlers = obj->click_;
        for (auto& handler : handlers)
            if (obj->hasClickHandler(handler.first))
                guard(obj.get(), frameOf(*obj), handler.first.c_str(), [&] { handler.second(*obj); });
    }
}

// --- drawing ---------------------------------------------------------------

void Runtime::collect(const DisplayObject& o, const Affine& parentT, double alpha) {
    if (!o.visible) return;
    // Alpha multiplies down the tree, 0.5 inside 0.5 giving 0.25, and reaching zero cuts off the
    // whole subtree.
    const double a = alpha * o.alpha;
    if (a <= 0) return;
    const Affine t = parentT * o.localTransform();
    if (o.isContainer()) {
        for (const auto& c : static_cast<const Container&>(o).children()) collect(*c, t, a);
        return;
    }
    // Hotspots match neither cast and so draw nothing.
    if (auto* p = dynamic_cast<const Picture*>(&o)) {
        if (!p->picture()) return;
        DrawCmd cmd;
        cmd.kind = DrawKind::Picture;
        cmd.picture = p->picture();
        // The anchor shift applies before scale and rotation, which makes the anchor the pivot.
        // With x 100, scaleX 2 and anchorX 10, the left edge lands at 80.
        cmd.transform = t * Affine{1, 0, 0, 1, -p->anchorX, -p->anchorY};
        cmd.alpha = a;
        draw_.push_back(cmd);
    } else if (auto* tf = dynamic_cast<const TextField*>(&o)) {
        if (tf->text.empty()) return;
        DrawCmd cmd;
        cmd.kind = DrawKind::Text;
        // Text and style are pointers into the field, so the list is good only while the tree
        // stays as it is.
        cmd.text = &tf->text;
        cmd.style = &tf->style();
        const Rect box = tf->localBox();
        cmd.w = box.w;
        cmd.h = box.h;
        cmd.transform = t;
        cmd.alpha = a;
        draw_.push_back(cmd);
    }
}

const DrawList& Runtime::drawList() {
    draw_.clear();
    if (root_) collect(*root_, Affine{}, 1.0);
    // Runs last, so its commands follow those of the whole tree. The returned list is refilled by
    // the next call.
    if (overlayDraw) overlayDraw(draw_);
    return draw_;
}

}  // namespace hc::engine
