// A fault in one action of play: skipped and told in the window, passed on
// to the driver in headless play.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace hc::engine {
namespace {

// Frame 2 of a probe fails; every frame it enters is logged.
class Probe : public Clip {
public:
    Probe(const ClipClass* cls, std::vector<std::string>& log) : Clip(cls), log_(log) {}

protected:
    // Frame 2 throws before the log line, so the log shows a gap there: after two steps it holds
    // "enter 1" and "enter 3".
    void frameScript(int frame) override {
        if (frame == 2) throw ContentError("no child 'cl_9' in a");
        log_.push_back("enter " + std::to_string(frame));
    }

private:
    std::vector<std::string>& log_;
};

// Class main holds a single probe named a, and the probe carries the hotspot cl_1 on all four
// frames, which gives the fault paths "a" and "a/cl_1".
const char* kWorld = R"({"classes":{
  "main":{"frames":1,"layers":[{"spans":[{"frames":1,"name":"a","clip":"probe"}]}]},
  "probe":{"frames":4,"layers":[{"spans":[{"frames":[1,4],"name":"cl_1","hotspot":"rect","w":40,"h":40}]}]}}})";

// Members are destroyed in reverse order, so the runtime goes before the log and fault list that
// its clips and callbacks refer to. Those callbacks capture this, so a World must stay where it
// was built.
struct World {
    TimelineLibrary lib;
    std::vector<std::string> log;
    std::vector<Fault> faults;
    std::unique_ptr<Runtime> rt;
    std::shared_ptr<Timer> timer;
    explicit World(bool window) {
        lib.loadText(kWorld, "test.json", ".");
        lib.validate();
        rt = std::make_unique<Runtime>(lib, 1);
        rt->registerClass("probe", [this](const ClipClass* cls) { return std::make_shared<Probe>(cls, log); });
        // Setting onFault is what selects the window behaviour; left unset, the exception leaves
        // the call that ran the action.
        if (window) rt->onFault = [this](const Fault& f) { faults.push_back(f); };
        rt->start("main");
        rt->root()->stop();
    }
    Clip& probe() { return rt->root()->clip("a"); }
    // Down and up at one point inside the 40 by 40 hotspot, so a single call sets off both press
    // and click handlers.
    void press() {
        rt->pointerDown(20, 20);
        rt->pointerUp(20, 20);
    }
};

TEST(Faults, AFailingFrameScriptIsToldAndPlayGoesOn) {
    World w(true);
    w.rt->step();  // frame 2 fails
    w.rt->step();
    ASSERT_EQ(w.faults.size(), 1u);
    const Fault& f = w.faults[0];
    EXPECT_EQ(f.clipClass, "probe");
    EXPECT_EQ(f.frame, 2);
    EXPECT_EQ(f.handler, "frame script");
    EXPECT_EQ(describe(f), "probe frame 2, frame script at a: no child 'cl_9' in a");
    EXPECT_EQ(w.log, (std::vector<std::string>{"enter 1", "enter 3"}));
    EXPECT_EQ(w.probe().currentFrame(), 3);
}

// Each kind of action: only the failing one is cut short, the others run.
struct ActionCase {
    const char* name;
    std::function<void(World&)> arm;  // the probe stopped on frame 1
    std::function<void(World&)> run;
    const char* handler;
    const char* path;
};
// Lets GoogleTest print the case name in a failure instead of the struct's raw bytes.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class FaultyAction : public ::testing::TestWithParam<ActionCase> {};

TEST_P(FaultyAction, IsSkippedAndToldWithItsClipFrameAndHandler) {
    World w(true);
    // Holds the probe on frame 1. Otherwise the step in the Timer and Tick cases would enter frame
    // 2 and add its own fault to the one expected.
    w.probe().stop();
    GetParam().arm(w);
    GetParam().run(w);
    ASSERT_EQ(w.faults.size(), 1u);
    EXPECT_EQ(w.faults[0].clipClass, "probe");
    EXPECT_EQ(w.faults[0].frame, 1);
    EXPECT_EQ(w.faults[0].handler, GetParam().handler);
    EXPECT_EQ(w.faults[0].path, GetParam().path);
    EXPECT_EQ(w.faults[0].what, "bad");
    EXPECT_EQ(w.log.back(), "still here") << "the action after the failing one runs";
}

void fail(DisplayObject&) { throw std::runtime_error("bad"); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultyAction,
    ::testing::Values(
        ActionCase{"Press",
                   [](World& w) {
                       w.probe().child("cl_1").onPress("cl_1_down", fail);
                       w.probe().onPress("probe_down", [&w](DisplayObject&) { w.log.push_back("still here"); });
                   },
                   [](World& w) { w.press(); }, "cl_1_down", "a/cl_1"},
        ActionCase{"Click",
                   [](World& w) {
                       w.probe().child("cl_1").onClick("cl_1_up", fail);
                       w.probe().onClick("probe_up", [&w](DisplayObject&) { w.log.push_back("still here"); });
                   },
                   [](World& w) { w.press(); }, "cl_1_up", "a/cl_1"},
        ActionCase{"Timer",
                   [](World& w) {
                       // World's copy keeps the timer alive after arm returns; with a delay of 0
                       // it is due in the single step that follows.
                       w.timer = w.probe().makeTimer(0, [] { throw std::runtime_error("bad"); });
                       w.timer->start();
                       w.rt->addTick([&w] { w.log.push_back("still here"); });
                   },
                   [](World& w) { w.rt->step(); }, "timer", "a"},
        ActionCase{"Tick",
                   [](World& w) {
                       // The weak pointer ties the function to the probe; a bare function has no
                       // clip, and the fault is expected to name class probe at path a.
                       w.rt->addTick([] { throw std::runtime_error("bad"); }, w.probe().weak_from_this());
                       w.rt->addTick([&w] { w.log.push_back("still here"); });
                   },
                   [](World& w) { w.rt->step(); }, "tick", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each half gets its own World: the first exception interrupts a step midway, and the press should
// start from an undisturbed frame 1.
TEST(Faults, WithoutAWindowTheFaultReachesTheDriver) {
    World frames(false);
    EXPECT_THROW(frames.rt->step(), ContentError);
    World presses(false);
    presses.probe().child("cl_1").onPress("cl_1_down", fail);
    EXPECT_THROW(presses.press(), std::runtime_error);
}

}  // namespace
}  // namespace hc::engine
