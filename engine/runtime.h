// The display runtime: the root of the display list, the game clock with its
// one-shot timers, the per-display-frame loop and pointer dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/clip.h"
#include "engine/display.h"
#include "engine/draw.h"
#include "engine/timeline.h"
#include "engine/units.h"

namespace hc::engine {

// A one-shot timer on the game clock. Owned by the clip that made it.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    Timer(Runtime& rt, std::weak_ptr<const DisplayObject> owner, double seconds, std::function<void()> onFire)
        : runtime_(rt), owner_(std::move(owner)), seconds_(seconds), onFire_(std::move(onFire)) {}
    // (Re)starts the countdown from now.
    void start();
    void stop() { running_ = false; }
    bool running() const { return running_; }
    double seconds() const { return seconds_; }
    double deadline() const { return deadline_; }

private:
    friend class Runtime;
    Runtime& runtime_;
    std::weak_ptr<const DisplayObject> owner_;  // may be gone before the timer is
    double seconds_;
    std::function<void()> onFire_;
    bool running_ = false;
    double deadline_ = 0;
    std::uint64_t order_ = 0;
};

// Seedable uniform source in [0, 1).
class Random {
public:
    explicit Random(std::uint64_t seed) : gen_(seed) {}
    double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
    void seed(std::uint64_t s) { gen_.seed(s); }

private:
    std::mt19937_64 gen_;
};

using ClipFactory = std::function<std::shared_ptr<Clip>(const ClipClass*)>;

// A fault (an exception) in one action of play: a frame script, a press or
// click handler, a timer's expiry, a tick listener or a clip's advance.
struct Fault {
    std::string clipClass;  // the clip the action belongs to (for a handler: the nearest clip)
    std::string path;       // the object the action ran on, as paths print
    int frame = 0;          // that clip's frame when the action ran
    std::string handler;    // "frame script", the handler's name, "timer", "tick", "advance"
    std::string what;
};
// "st004_02_141 frame 2, cl_1_down at r509/st001mc/@st004_02_141/cl_1: what"
std::string describe(const Fault& f);

class Runtime {
public:
    explicit Runtime(const TimelineLibrary& library, std::uint64_t seed = 1);
    ~Runtime();

    const TimelineLibrary& library() const { return library_; }

    // Behaviour classes by clip class name; a class without one just plays.
    void registerClass(const std::string& name, ClipFactory factory);
    bool hasBehaviour(const std::string& name) const { return factories_.count(name) != 0; }
    std::vector<std::string> behaviourNames() const;
    // A new clip of the class, not yet on a frame: it enters frame 1 when added.
    std::shared_ptr<Clip> create(const std::string& className);
    // Builds a timeline child (runtime use).
    ObjectPtr build(const SpanDef& span);

    // Makes `className` the root clip and enters its frame 1.
    void start(const std::string& rootClass);
    Clip* root() const { return root_.get(); }

    // One display frame: due timers, clip advance, tick listeners.
    void step();
    std::uint64_t frameCount() const { return frames_; }
    double now() const { return static_cast<double>(frames_) / kFrameRate; }

    // Per-display-frame tick listeners, run after the clips advanced; a fault
    // in one is told with its owner.
    int addTick(std::function<void()> fn, std::weak_ptr<const DisplayObject> owner = {});
    void removeTick(int id);

    // Pointer input in display units, delivered between frames.
    // Returns the receiver of the press (null when nothing took it).
    std::shared_ptr<DisplayObject> pointerDown(double x, double y);
    void pointerUp(double x, double y);
    DisplayObject* hitTest(double x, double y) const;

    // The visible tree flattened for drawing; the buffer is reused.
    const DrawList& drawList();
    // Extra draw commands laid over the display (ad placeholder).
    std::function<void(DrawList&)> overlayDraw;

    Random& random() { return random_; }

    // When set, a fault in one action of play is handed here and only that
    // action is cut short: the game goes on (the window). When empty, the
    // fault propagates to whoever drove the frame or the press (headless play).
    std::function<void(const Fault&)> onFault;

    // Runs `action` as one action of `where` on `frame`, under the fault policy.
    template <class F> void guard(const DisplayObject* where, int frame, const char* handler, F&& action) {
        if (!onFault) return action();
        try {
            action();
        } catch (const std::exception& e) {
            reportFault(where, frame, handler, e.what());
        } catch (...) {
            reportFault(where, frame, handler, "an exception of unknown type");
        }
    }

    // Frame-chain guard: a chain deeper than this is a content fault.
    static constexpr int kMaxChainDepth = 256;

private:
    friend class Timer;
    friend class Clip;
    const TimelineLibrary& library_;
    std::map<std::string, ClipFactory> factories_;
    std::shared_ptr<Clip> root_;
    std::uint64_t frames_ = 0;
    std::uint64_t timerOrder_ = 0;
    std::vector<std::weak_ptr<Timer>> timers_;
    struct Tick {
        int id;
        std::function<void()> fn;
        std::weak_ptr<const DisplayObject> owner;
    };
    std::vector<Tick> ticks_;
    int nextTick_ = 1;
    std::vector<std::shared_ptr<Clip>> walk_;  // reused snapshot of the advance
    DrawList draw_;
    std::weak_ptr<DisplayObject> pressed_;
    Random random_;
    int chainDepth_ = 0;

    void reportFault(const DisplayObject* where, int frame, const char* handler, const char* what);
    void armTimer(Timer& t);
    void fireDueTimers();
    void collect(const DisplayObject& obj, const Affine& parent, double alpha);
};

}  // namespace hc::engine
