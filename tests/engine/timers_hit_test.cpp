// Timers on the game clock, hit testing and press/click dispatch.
#include <gtest/gtest.h>

#include "engine/runtime.h"

namespace hc::engine {
namespace {

// Loads one JSON text and starts its "main" class. Members are destroyed in reverse order, so the
// runtime goes before the library it was built from.
struct Fixture {
    TimelineLibrary lib;
    std::unique_ptr<Runtime> rt;
    explicit Fixture(const std::string& json) {
        lib.loadText(json, "test.json", ".");
        lib.validate();
        rt = std::make_unique<Runtime>(lib, 1);
        rt->start("main");
        // main has two frames. Stopping it keeps the steps in the tests from moving its playhead.
        rt->root()->stop();
    }
    Clip& root() { return *rt->root(); }
};

// Each box is 30 wide, so a covers x 0 to 30 and b, moved by 20, covers 20 to 50. At (25, 5) both
// lie under the pointer, with b on top as the later span; at (5, 5) there is only a.
const char* kTwoClips = R"({"classes":{
  "main":{"frames":2,"layers":[{"spans":[
     {"frames":[1,2],"name":"a","clip":"box"},{"frames":[1,2],"name":"b","clip":"box","x":20}]}]},
  "box":{"frames":1,"layers":[{"spans":[{"frames":1,"shape":"rect","w":30,"h":30}]}]}}})";

TEST(Timers, FireOnTheGameClockInDeadlineOrderAndDieWithTheirClip) {
    Fixture f(kTwoClips);
    auto& a = f.root().clip("a");
    auto& b = f.root().clip("b");
    std::vector<std::string> fired;
    auto ta = a.makeTimer(0.5, [&] { fired.push_back("a"); });
    auto tb = b.makeTimer(0.2, [&] { fired.push_back("b"); });
    ta->start();
    tb->start();
    for (int i = 0; i < 5; ++i) f.rt->step();
    EXPECT_TRUE(fired.empty());  // 0.2 s is six frames at 30 per second
    f.rt->step();
    EXPECT_EQ(fired, std::vector<std::string>{"b"});
    // Six steps and these nine make fifteen, which is 0.5 s at 30 per second, so a is due on the
    // last one.
    for (int i = 0; i < 9; ++i) f.rt->step();
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "a"}));
    // Started again after firing, it runs again for its full time.
    ta->start();
    // The restarted timer needs all fifteen frames again: fourteen are not enough, and the next
    // step fires it.
    for (int i = 0; i < 14; ++i) f.rt->step();
    EXPECT_EQ(fired.size(), 2u);
    f.rt->step();
    EXPECT_EQ(fired.size(), 3u);
    // A stopped timer never fires; one whose clip left the display neither.
    ta->start();
    ta->stop();
    tb->start();
    // The timer of b is running when its clip leaves. The thirty steps that follow are a full
    // second, past both deadlines.
    f.root().removeChild(b);
    for (int i = 0; i < 30; ++i) f.rt->step();
    EXPECT_EQ(fired.size(), 3u);
}

// 0.1 s is three frames. The first start would fire on step 3, but starting again after step 2
// moves that to step 5, so the count is still 0 after step 4.
TEST(Timers, RestartMovesTheDeadline) {
    Fixture f(kTwoClips);
    int n = 0;
    auto t = f.root().clip("a").makeTimer(0.1, [&] { ++n; });
    t->start();
    f.rt->step();
    f.rt->step();
    t->start();  // three frames from now
    f.rt->step();
    f.rt->step();
    EXPECT_EQ(n, 0);
    f.rt->step();
    EXPECT_EQ(n, 1);
}

// `setup` changes the fresh display before the point is tested, so each rule starts from the same
// two boxes.
struct HitCase {
    const char* rule;
    std::function<void(Clip& root)> setup;
    double x, y;
    const char* receiver;  // path, or "" for nothing
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.rule; }

class Hits : public ::testing::TestWithParam<HitCase> {};

TEST_P(Hits, Receiver) {
    const auto& c = GetParam();
    Fixture f(kTwoClips);
    c.setup(f.root());
    DisplayObject* hit = f.rt->hitTest(c.x, c.y);
    // A null hit is compared as an empty path, which is how a case says that nothing was hit.
    EXPECT_EQ(hit ? hit->path() : std::string(), c.receiver) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Hits,
    ::testing::Values(
        HitCase{"the topmost object under the pointer takes it", [](Clip&) {}, 25, 5, "b"},
        HitCase{"a picture's hit goes to its clip", [](Clip&) {}, 5, 5, "a"},
        HitCase{"an invisible object takes no input", [](Clip& r) { r.child("b").visible = false; }, 25, 5, "a"},
        HitCase{"an object with input off is transparent",
                [](Clip& r) {
                    // Both flags must be off to let the pointer through to a. With only the
                    // children off, b takes the hit itself, as the next case shows.
                    r.child("b").mouseEnabled = false;
                    r.childAs<Container>("b").mouseChildren = false;
                },
                25, 5, "a"},
        HitCase{"children input off: the container itself takes it",
                [](Clip& r) { r.childAs<Container>("b").mouseChildren = false; }, 25, 5, "b"},
        HitCase{"an invisible parent hides its children from the pointer",
                [](Clip& r) { r.visible = false; }, 5, 5, ""},
        HitCase{"a point outside the display hits nothing", [](Clip&) {}, -1, 5, ""},
        HitCase{"nothing there", [](Clip&) {}, 200, 200, ""}));

// A press runs the handlers of a first and then those of main, and each handler is given the
// object it was set on, not the one that was hit.
TEST(Pointer, PressOnDownBubblesUpClickOnUpOverTheSameObject) {
    Fixture f(kTwoClips);
    std::vector<std::string> got;
    auto& a = f.root().child("a");
    a.onPress("p", [&](DisplayObject& cur) { got.push_back("press " + cur.name); });
    f.root().onPress("p", [&](DisplayObject& cur) { got.push_back("press " + cur.className()); });
    a.onClick("c", [&](DisplayObject& cur) { got.push_back("click " + cur.name); });
    f.rt->pointerDown(5, 5);
    EXPECT_EQ(got, (std::vector<std::string>{"press a", "press main"}));
    // The point is inside a's box too, but b covers it there, so the object under the release is
    // b.
    f.rt->pointerUp(25, 5);  // released over b: no click
    EXPECT_EQ(got.size(), 2u);
    f.rt->pointerDown(5, 5);
    // The pointer may move between down and up as long as the same object stays under it.
    f.rt->pointerUp(6, 6);
    EXPECT_EQ(got.back(), "click a");
    // A handler that disarms itself and removes its object is safe.
    a.onPress("bye", [&](DisplayObject& cur) {
        // The handler takes itself off while it is running, and the next line still uses its
        // capture, so dispatch must keep it alive until it returns. It must also cope with the
        // object leaving the display midway.
        cur.offPress("bye");
        f.root().removeChild(cur);
    });
    f.rt->pointerDown(5, 5);
    // Looked up by name, as the reference `a` may no longer be valid after the removal.
    EXPECT_EQ(f.root().find("a"), nullptr);
}

}  // namespace
}  // namespace hc::engine
