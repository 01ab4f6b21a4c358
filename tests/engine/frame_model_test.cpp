// The frame model every stage relies on, rule by rule, as tables of short
// runs of a small probe clip.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace hc::engine {
namespace {

// Frame scripts as data: "stop", "play", "goto N" (stop there), "gotoplay N",
// "next", "prev", separated by ';'.
using Scripts = std::map<std::string, std::map<int, std::string>>;

struct World;

class Probe : public Clip {
public:
    Probe(const ClipClass* cls, World& w) : Clip(cls), world(w) {}
    World& world;

protected:
    void frameScript(int frame) override;
};

// The probes and the class factories refer back to this object, so it must not be copied or moved.
// Scripts and log stand before rt and so outlive the clips that use them.
struct World {
    TimelineLibrary lib;
    Scripts scripts;
    std::vector<std::string> log;
    std::unique_ptr<Runtime> rt;

    explicit World(const std::string& json, Scripts s = {}) : scripts(std::move(s)) {
        lib.loadText(json, "test.json", ".");
        lib.validate();
        rt = std::make_unique<Runtime>(lib, 1);
        for (const auto& [name, cls] : lib.classes())
            rt->registerClass(name, [this](const ClipClass* c) { return std::make_shared<Probe>(c, *this); });
        // Enters frame 1 at once: the frame-1 script has run and logged before a test does
        // anything, so tests that compare the log clear it first.
        rt->start("main");
    }
    Clip& root() { return *rt->root(); }
    std::string joined() const {
        std::string out;
        for (const auto& l : log) out += (out.empty() ? "" : " ") + l;
        return out;
    }
};

// Carries out the actions in order. Leading spaces are cut, so "goto 5; play" splits into "goto 5"
// and "play"; an empty or unknown piece does nothing. Besides the words listed for Scripts it
// takes "remove NAME".
void run(Clip& c, const std::string& actions) {
    std::stringstream ss(actions);
    std::string a;
    while (std::getline(ss, a, ';')) {
        while (!a.empty() && a.front() == ' ') a.erase(a.begin());
        if (a == "stop") c.stop();
        else if (a == "play") c.play();
        else if (a == "next") c.nextFrame();
        else if (a == "prev") c.prevFrame();
        else if (a.rfind("gotoplay ", 0) == 0) c.gotoAndPlay(std::stoi(a.substr(9)));
        else if (a.rfind("goto ", 0) == 0) c.gotoAndStop(std::stoi(a.substr(5)));
        else if (a.rfind("remove ", 0) == 0) {
            if (auto* o = c.find(a.substr(7))) c.removeChild(*o);
        }
    }
}

// Logs the entry before running the script, so a chain of go-tos appears in the order entered. The
// log uses the instance name if there is one, as in "kid:1", else the class name; scripts are
// looked up by class, so instances of a class share them.
void Probe::frameScript(int frame) {
    world.log.push_back((name.empty() ? className() : name) + ":" + std::to_string(frame));
    auto cls = world.scripts.find(className());
    if (cls == world.scripts.end()) return;
    auto f = cls->second.find(frame);
    if (f != cls->second.end()) run(*this, f->second);
}

// A main clip of five frames, empty, and a child clip "kid" held on frames 2..3.
const char* kFive = R"({"classes":{
  "main":{"frames":5,"layers":[{"spans":[{"frames":[2,3],"name":"kid","clip":"kid"}]}]},
  "kid":{"frames":3}}})";

struct FlowCase {
    const char* rule;
    Scripts scripts;
    std::string drive;   // actions on the main clip between frames; "|" = one display frame
    std::string expect;  // the script log
    int frame;           // main's frame at the end
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.rule; }

class FrameFlow : public ::testing::TestWithParam<FlowCase> {};

// Expected logs leave out main's first entry, which came with the start, though a frame-1 script
// such as "stop" has already taken effect. Each piece of drive runs its actions, then one step if
// a "|" followed it.
TEST_P(FrameFlow, Rule) {
    const auto& c = GetParam();
    World w(kFive, c.scripts);
    w.log.clear();
    std::stringstream ss(c.drive);
    std::string part;
    while (std::getline(ss, part, '|')) {
        run(w.root(), part);
        // getline drops the separator, so at the end of input the last character of drive tells
        // whether it was there. "goto 4|||" gives the pieces "goto 4", "" and "", each followed by
        // a step; "goto 1; gotoplay 1; goto 1" is one piece with no step.
        if (ss.peek() != EOF || (!c.drive.empty() && c.drive.back() == '|')) w.rt->step();
    }
    EXPECT_EQ(w.joined(), c.expect) << c.rule;
    EXPECT_EQ(w.root().currentFrame(), c.frame) << c.rule;
}

// Where kid stops on frame 1, its later frames stay out of the log. In "goto 3|gotoplay 3|" it
// runs on: entering 3 logs kid:1 and main:3, and the step moves only kid, to kid:2. Then gotoplay
// releases main without repeating its "stop", and the next step logs main:4. Frame 4 no longer
// holds kid, so no kid:3 follows.
INSTANTIATE_TEST_SUITE_P(
    Rules, FrameFlow,
    ::testing::Values(
        FlowCase{"play runs on one frame per display frame; children enter frame 1 before the parent's script",
                 {}, "|||", "kid:1 main:2 main:3 kid:2 main:4", 4},
        FlowCase{"after the last frame a playing clip wraps to frame 1", {{"kid", {{1, "stop"}}}},
                 "goto 5; play|", "main:5 main:1", 1},
        FlowCase{"go to frame N shows it and stops", {{"kid", {{1, "stop"}}}}, "goto 4|||", "main:4", 4},
        FlowCase{"play from frame N runs on from there", {{"kid", {{1, "stop"}}}}, "gotoplay 4|", "main:4 main:5", 5},
        FlowCase{"a go-to inside a frame script enters its target at once, chains complete in one frame",
                 {{"main", {{2, "goto 4"}, {4, "next"}}}, {"kid", {{1, "stop"}}}}, "|",
                 "kid:1 main:2 main:4 main:5", 5},
        FlowCase{"going to the frame already shown runs nothing again", {{"main", {{1, "stop"}}}},
                 "goto 1; gotoplay 1; goto 1", "", 1},
        FlowCase{"told to play the frame already shown, it simply runs on", {{"main", {{3, "stop"}}}},
                 "goto 3|gotoplay 3|", "kid:1 main:3 kid:2 main:4", 4},
        FlowCase{"stepping to the next frame on the last frame stays put", {}, "goto 5; next; next", "main:5", 5},
        FlowCase{"stepping back on frame 1 stays put", {{"main", {{1, "stop"}}}}, "prev", "", 1},
        FlowCase{"next and prev move one frame and stop", {{"kid", {{1, "stop"}}}}, "next|next|prev||",
                 "kid:1 main:2 main:3 main:2", 2}));

// The raw pointer kid is valid only until frame 4 is entered, past the end of its span; the checks
// after that look the child up again by name.
TEST(FrameModel, ChildHeldOnBothFramesLivesOnWithItsHandlers) {
    World w(kFive, {{"kid", {{1, "stop"}}}});
    w.root().gotoAndStop(2);
    DisplayObject* kid = w.root().find("kid");
    ASSERT_NE(kid, nullptr);
    int presses = 0;
    kid->onPress("k", [&](DisplayObject&) { ++presses; });
    kid->x = 42;  // a script's change to a property the timeline does not animate lasts
    w.root().gotoAndStop(3);
    EXPECT_EQ(w.root().find("kid"), kid);
    EXPECT_EQ(kid->x, 42);
    EXPECT_TRUE(kid->hasPressHandler("k"));
    w.root().gotoAndStop(4);  // not held on 4: destroyed
    EXPECT_EQ(w.root().find("kid"), nullptr);
    w.root().gotoAndStop(2);  // a new instance, without the old handler
    ASSERT_NE(w.root().find("kid"), nullptr);
    EXPECT_FALSE(w.root().find("kid")->hasPressHandler("k"));
    EXPECT_EQ(w.root().find("kid")->x, 0);
}

// The two spans share a name and a layer, yet the change from frame 2 to 3 replaces the instance.
// Two handlers under the one key "a_down" count one press, not two.
TEST(FrameModel, NewSpanIsNewInstanceAndArmingTwiceArmsOnce) {
    World w(R"({"classes":{"main":{"frames":3,"layers":[{"spans":[
        {"frames":[1,2],"name":"a","hotspot":"rect","w":10,"h":10},
        {"frames":3,"name":"a","hotspot":"rect","w":10,"h":10}]}]}}})",
            {{"main", {{1, "stop"}}}});
    auto* a1 = w.root().find("a");
    int n = 0;
    a1->onPress("a_down", [&](DisplayObject&) { ++n; });
    a1->onPress("a_down", [&](DisplayObject&) { ++n; });
    w.rt->pointerDown(5, 5);
    EXPECT_EQ(n, 1);
    w.root().gotoAndStop(2);
    EXPECT_EQ(w.root().find("a"), a1);
    w.root().gotoAndStop(3);
    EXPECT_NE(w.root().find("a"), a1);
}

TEST(FrameModel, EndlessChainIsAClearError) {
    World w(kFive);
    // Scripts are looked up afresh at each entry, so setting them now works. Going to 2 leads to
    // 3, back to 2 and so on within one call, which has to end in an exception.
    w.scripts = {{"main", {{2, "goto 3"}, {3, "goto 2"}}}};
    EXPECT_THROW(w.root().gotoAndStop(2), ContentError);
}

TEST(FrameModel, ClipCreatedByCodeEntersFrameOneWhenAdded) {
    World w(kFive, {{"main", {{1, "stop"}}}, {"kid", {{1, "stop"}}}});
    w.log.clear();
    auto kid = w.rt->create("kid");
    // Frame 0 means not yet entered: the frame-1 script waits for addChild.
    EXPECT_EQ(kid->currentFrame(), 0);
    EXPECT_TRUE(w.log.empty());
    w.root().addChild(kid);
    EXPECT_EQ(kid->currentFrame(), 1);
    EXPECT_EQ(w.joined(), "kid:1");
    // Code-added children stay whatever frame the parent shows.
    w.root().gotoAndStop(4);
    EXPECT_EQ(kid->parent(), &w.root());
}

TEST(FrameModel, RemovalDuringTheAdvanceStopsTheRemovedClip) {
    // main removes kid from its frame-3 script, in the middle of the advance
    // that would move kid next: kid neither advances nor runs scripts again.
    World w(R"({"classes":{
      "main":{"frames":3,"layers":[{"spans":[{"frames":[1,3],"name":"kid","clip":"kid"}]}]},
      "kid":{"frames":9}}})", {{"main", {{3, "stop; remove kid"}}}});
    w.rt->step();
    // The shared pointer keeps kid alive after its parent drops it, so its frame can still be read
    // below.
    auto keep = w.root().findAs<Clip>("kid")->shared_from_this();
    ASSERT_EQ(static_cast<Clip&>(*keep).currentFrame(), 2);
    w.log.clear();
    w.rt->step();
    EXPECT_EQ(w.joined(), "main:3");
    EXPECT_EQ(static_cast<Clip&>(*keep).currentFrame(), 2);
    EXPECT_EQ(w.root().find("kid"), nullptr);
}

TEST(FrameModel, TimelineDrivesOnlyKeyedPropertiesAndInterpolates) {
    World w(R"({"classes":{"main":{"frames":5,"layers":[
        {"spans":[{"frames":[1,5],"name":"mover","shape":"rect","w":4,"h":4,"x":0,"keys":[{"frame":5,"x":100}]}]},
        {"spans":[{"frames":[1,5],"name":"still","shape":"rect","w":4,"h":4,"x":7}]}]}}})");
    auto* mover = w.root().find("mover");
    auto* still = w.root().find("still");
    still->x = 50;
    still->visible = false;
    mover->visible = false;
    w.rt->step();
    w.rt->step();  // frame 3
    // Halfway between the start and the key on frame 5: 0 + 100 * (3 - 1) / (5 - 1) = 50.
    EXPECT_DOUBLE_EQ(mover->x, 50);
    EXPECT_FALSE(mover->visible);  // visibility belongs to scripts
    // The span starts still at x = 7 but has no keys, so the 50 set by hand survives both steps.
    EXPECT_DOUBLE_EQ(still->x, 50);
}

// On frame 1 the children are front, then extra. Entering frame 2 brings in back from the first
// layer, which must go under front and not at the end of the list, giving back, front, extra.
TEST(FrameModel, StackingFollowsLayersAroundChildrenAddedByCode) {
    World w(R"({"classes":{"main":{"frames":2,"layers":[
        {"spans":[{"frames":2,"name":"back","shape":"rect","w":4,"h":4}]},
        {"spans":[{"frames":[1,2],"name":"front","shape":"rect","w":4,"h":4}]}]},
      "kid":{"frames":1}}})", {{"main", {{1, "stop"}}}});
    auto extra = w.rt->create("kid");
    w.root().addChild(extra);  // on top of "front"
    w.root().gotoAndStop(2);
    ASSERT_EQ(w.root().numChildren(), 3);
    EXPECT_EQ(w.root().children()[0]->name, "back");
    EXPECT_EQ(w.root().children()[1]->name, "front");
    EXPECT_EQ(w.root().children()[2].get(), extra.get());
}

}  // namespace
}  // namespace hc::engine
