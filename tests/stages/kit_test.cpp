// The stage object kit: rows as the tables tell them, the full-bar rule, the
// character's timers, the animation clips, and the start-up check of the tables.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>

#include "stages/kit/cha_clips.h"
#include "stages/kit/containers.h"
#include "stages/kit/rule_object.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

using namespace hc::stages;

std::vector<int> ids(const shell::R509& g) {
    std::vector<int> out;
    for (const auto& slot : g.itemh_arr) out.push_back(slot ? slot->id : 0);
    return out;
}

int itemGets(const std::vector<std::string>& events) {
    return static_cast<int>(std::count(events.begin(), events.end(), R"({"sound":"ItemGet","volume":1.0})"));
}

// Stage 1's basket played from a table the test writes, in the real stage
// container, so rows can be pressed directly.
struct KitRows : ::testing::Test {
    GameFixture f;
    shell::R509* g = nullptr;
    StageBook book;
    ObjectRules* rules = nullptr;
    std::shared_ptr<RuleObject> probe;

    void SetUp() override {
        f.toStage(1);
        g = &f.g();
    }
    // The rows of the probe: its frame 1 arms cl_1, which runs `rows`.
    void make(const std::function<void(ObjectRules&)>& rows) {
        rules = &book.stage(1).object("st001_01_124").frame(1, {stop, arm("cl_1")}).every_other_frame({stop});
        rows(*rules);
        checkStages(book, f.game->runtime().library(), shippedAssets().items);
        probe = std::make_shared<RuleObject>(&f.game->runtime().library().get("st001_01_124"), rules);
        f.clipAt("r509/st001mc").addChild(probe);
        f.takeEvents();
    }
    void fill(std::vector<int> slots, int selected = -1) {
        for (std::size_t i = 0; i < slots.size(); ++i) g->itemh_arr[i] = slots[i] ? g->record(slots[i]) : nullptr;
        g->item_s = selected;
    }
    int ran() const { return f.clipAt("r509/st001mc").intVar("st001_02_flg"); }
};

struct BarCase {
    const char* label;
    Words effects;
    std::vector<int> before;
    int selected;
    std::vector<int> after;  // empty: the press left no trace
    int sounds;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.label; }

class KitFullBar : public KitRows, public ::testing::WithParamInterface<BarCase> {};

// The rule is the kit's, not each row's: a row whose items do not fit runs
// no effect at all, and one that frees its own slot first always fits.
TEST_P(KitFullBar, ARowRunsWholeOrLeavesNoTrace) {
    const BarCase& c = GetParam();
    make([&](ObjectRules& o) {
        Words effects = c.effects;
        effects.push_back(set(flag("st001_02_flg"), 1));
        o.press("cl_1", {1}, always, effects);
    });
    fill(c.before, c.selected);
    probe->press("cl_1");
    if (c.after.empty()) {
        EXPECT_EQ(ids(*g), c.before);
        EXPECT_EQ(g->item_s, c.selected);
        EXPECT_EQ(ran(), 0);
    } else {
        EXPECT_EQ(ids(*g), c.after);
        EXPECT_EQ(ran(), 1);
    }
    EXPECT_EQ(itemGets(f.takeEvents()), c.sounds);
}

// Items: 4 apple, 3 hammer, 9 grapes, 20 sharpened machete.
INSTANTIATE_TEST_SUITE_P(
    Kit, KitFullBar,
    ::testing::Values(
        BarCase{"PickUpIntoTheLastFreeSlot", {pick_up("apple")}, {10, 11, 0, 12, 13}, 1, {10, 11, 4, 12, 13}, 1},
        BarCase{"PickUpIntoAFullBar", {pick_up("apple")}, {10, 11, 8, 12, 13}, 1, {}, 0},
        BarCase{"TwoItemsOneFreeSlot", {pick_up({"apple", "hammer"})}, {10, 11, 0, 12, 13}, -1, {}, 0},
        BarCase{"TwoItemsOneSound", {pick_up({"apple", "hammer"})}, {0, 11, 0, 12, 0}, -1, {4, 11, 3, 12, 0}, 1},
        BarCase{"UseUpFirstFreesASlot", {use_up, pick_up("apple")}, {10, 11, 8, 12, 13}, 0, {4, 11, 8, 12, 13}, 1},
        BarCase{"PickUpBeforeTheUseUpDoesNotFit", {pick_up("apple"), use_up}, {10, 11, 8, 12, 13}, 0, {}, 0},
        BarCase{"UseUpWithNothingSelectedFreesNothing", {use_up, pick_up("apple")}, {10, 11, 8, 12, 13}, -1, {}, 0},
        BarCase{"AnEmptySelectedSlotFreesNothing", {use_up, pick_up("apple")}, {10, 0, 8, 12, 13}, 1,
                {10, 4, 8, 12, 13}, 1},
        BarCase{"ABlockThatMayRunCountsItsItems", {when(flag("st001_01_flg") == 1, {pick_up("apple")})},
                {10, 11, 8, 12, 13}, -1, {}, 0},
        BarCase{"AnElseBranchCountsItsItems", {when(flag("st001_01_flg") == 0, {}, {pick_up("apple")})},
                {10, 11, 8, 12, 13}, -1, {}, 0},
        BarCase{"StoreHasNoSound", {store("apple")}, {0, 0, 0, 0, 0}, -1, {4, 0, 0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// A when runs one of its branches, never both, even where the first
// changes what the condition reads.
TEST_F(KitRows, AWhenRunsItsElseBranchOnlyWhereItsConditionFails) {
    make([](ObjectRules& o) {
        o.press("cl_1", {1},
                {when(flag("st001_01_flg") == 0, {set(flag("st001_01_flg"), 1)},
                      {set(flag("st001_01_flg"), 0), set(flag("st001_02_flg"), 1)})});
    });
    probe->press("cl_1");
    EXPECT_EQ(f.clipAt("r509/st001mc").intVar("st001_01_flg"), 1);
    EXPECT_EQ(ran(), 0);
    probe->press("cl_1");
    EXPECT_EQ(f.clipAt("r509/st001mc").intVar("st001_01_flg"), 0);
    EXPECT_EQ(ran(), 1);
}

// A press runs the first row that holds, and only that one.
TEST_F(KitRows, TheFirstRowThatHoldsRunsAndNoLaterOne) {
    make([](ObjectRules& o) {
        o.press("cl_1", {1}, flag("st001_01_flg") == 1, {go(3)})
            .press("cl_1", {1}, otherwise, {set(flag("st001_01_flg"), 1)});
    });
    probe->press("cl_1");
    EXPECT_EQ(probe->currentFrame(), 1);
    EXPECT_EQ(f.clipAt("r509/st001mc").intVar("st001_01_flg"), 1);
    probe->press("cl_1");
    EXPECT_EQ(probe->currentFrame(), 3);
    probe->press("cl_1");  // cl_1 acts in frame 1 only
    EXPECT_EQ(probe->currentFrame(), 3);
}

// A draw is a whole number below its count, every one of them possible.
TEST_F(KitRows, ADrawGivesEachWholeNumberBelowItsCount) {
    make([](ObjectRules& o) { o.press("cl_1", {1}, {draw(flag("st001_01_flg"), 3)}); });
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 300; ++i) {
        probe->press("cl_1");
        const int v = f.clipAt("r509/st001mc").intVar("st001_01_flg");
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[static_cast<std::size_t>(v)];
    }
    EXPECT_GT(seen[0], 60);
    EXPECT_GT(seen[1], 60);
    EXPECT_GT(seen[2], 60);
}

// A timed frame reached while the timer still counts can leave it running
// instead of starting it over.
TEST_F(KitRows, TimerRunningHoldsOnlyWhileTheCountdownIsOn) {
    make([](ObjectRules& o) {
        o.frame(2, {stop, make_timer(1)}).press("cl_1", {1}, timer_running, {add(flag("st001_02_flg"), 1)});
    });
    probe->press("cl_1");
    EXPECT_EQ(ran(), 0) << "no timer made yet";
    probe->timer = probe->makeTimer(1, [] {});
    probe->press("cl_1");
    EXPECT_EQ(ran(), 0) << "made but not started";
    probe->timer->start();
    f.tick(29);
    probe->press("cl_1");
    EXPECT_EQ(ran(), 1);
    f.tick(2);
    probe->press("cl_1");
    EXPECT_EQ(ran(), 1) << "fired";
}

// A feed that leaves play going: the item is taken as a feed takes it, but
// the bar keeps the other items and stays shown with the arrows.
TEST_F(KitRows, AFeedOnTakesTheItemAndLeavesPlayGoing) {
    make([](ObjectRules& o) { o.press("cl_1", {1}, selected("apple"), {feed_on("apple", 3)}); });
    fill({3, 4, 0, 9, 0}, 1);
    probe->press("cl_1");
    EXPECT_EQ(probe->currentFrame(), 3);
    EXPECT_EQ(probe->item_num, 4);
    EXPECT_EQ(ids(*g), (std::vector<int>{3, 0, 0, 9, 0}));
    EXPECT_EQ(g->item_s, -1);
    EXPECT_TRUE(g->moveb_tf);
    EXPECT_TRUE(f.at("r509/itemframe")->visible);
    EXPECT_EQ(f.at("r509/@GameOver"), nullptr);
}

// A feed's own words run with the item already used up and play not yet
// ended: the bar still shows the other items then, and is empty after.
TEST_F(KitRows, AFeedsOwnWordsRunBetweenTheUseUpAndTheEndOfPlay) {
    std::vector<int> seenBar;
    bool seenPlaying = false;
    make([&](ObjectRules& o) {
        o.press("cl_1", {1}, selected("apple"),
                {feed("apple", 3, {call("look", [&](RuleObject&) {
                                       seenBar = ids(*g);
                                       seenPlaying = g->moveb_tf && g->item_s == -1;
                                   })})});
    });
    fill({3, 4, 0, 9, 0}, 1);
    probe->press("cl_1");
    EXPECT_EQ(seenBar, (std::vector<int>{3, 0, 0, 9, 0}));
    EXPECT_TRUE(seenPlaying);
    EXPECT_EQ(ids(*g), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(g->moveb_tf);
    EXPECT_EQ(probe->currentFrame(), 3);
    EXPECT_EQ(probe->item_num, 4);
}

// A chime is the item sound alone, counted as a signal so that no item
// seems lost; the plain item sound counts as none.
TEST_F(KitRows, AChimeSoundsWithNoItemAndIsCountedAsASignal) {
    make([](ObjectRules& o) {
        o.press("cl_1", {1}, selected("apple"), {item_sound}).press("cl_1", {1}, otherwise, {chime, go(2)});
    });
    fill({3, 4, 0, 0, 0}, 1);
    probe->press("cl_1");
    EXPECT_EQ(itemGets(f.takeEvents()), 1);
    EXPECT_EQ(g->signal_chimes, 0);
    g->item_s = -1;
    probe->press("cl_1");
    EXPECT_EQ(itemGets(f.takeEvents()), 1);
    EXPECT_EQ(g->signal_chimes, 1);
    EXPECT_EQ(probe->currentFrame(), 2);
    EXPECT_EQ(ids(*g), (std::vector<int>{3, 4, 0, 0, 0}));
}

struct CondCase {
    const char* label;
    Cond cond;
    std::vector<int> bar;
    int selected;
    int flag1;
    bool holds;
};

void PrintTo(const CondCase& c, std::ostream* os) { *os << c.label; }

class KitConditions : public KitRows, public ::testing::WithParamInterface<CondCase> {};

TEST_P(KitConditions, HoldOnTheSelectionAndTheFlags) {
    const CondCase& c = GetParam();
    make([&](ObjectRules& o) { o.press("cl_1", {1}, c.cond, {set(flag("st001_02_flg"), 1)}); });
    fill(c.bar, c.selected);
    f.clipAt("r509/st001mc").setVar("st001_01_flg", c.flag1);
    probe->press("cl_1");
    EXPECT_EQ(ran(), c.holds ? 1 : 0);
    EXPECT_EQ(g->item_s, c.selected);  // a test never moves the selection
}

INSTANTIATE_TEST_SUITE_P(
    Kit, KitConditions,
    ::testing::Values(CondCase{"SelectedItem", selected("apple"), {0, 4, 0, 0, 0}, 1, 0, true},
                      CondCase{"AnotherItemSelected", selected("hammer"), {0, 4, 0, 0, 0}, 1, 0, false},
                      CondCase{"NothingSelectedIsNoItem", selected("apple"), {0, 4, 0, 0, 0}, -1, 0, false},
                      CondCase{"AnEmptySelectedSlotIsNoItem", selected("apple"), {0, 4, 0, 0, 0}, 2, 0, false},
                      CondCase{"FlagAtLeast", flag("st001_01_flg") >= 2, {}, -1, 2, true},
                      CondCase{"FlagBelow", flag("st001_01_flg") >= 2, {}, -1, 1, false},
                      CondCase{"Both", flag("st001_01_flg") != 0 && selected("apple"), {4}, 0, 1, true},
                      CondCase{"OnlyOne", flag("st001_01_flg") != 0 && selected("apple"), {4}, 0, 0, false},
                      CondCase{"Either", flag("st001_01_flg") < 0 || !selected("hammer"), {4}, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.label); });

// The waiting frame's timer: each timed frame stops and starts it again, so a
// run with two timed frames of 2 s reaches its last frame 4 s after the feed.
TEST_F(KitRows, TimedFramesStepOnAfterTheirDelayAndAFeedEmptiesTheBarAtOnce) {
    auto& chara = f.clipAt("r509/st001mc/@st001_03_125");
    f.tap("r509/st001mc/@st001_01_124/cl_1");
    f.tap("r509/st001mc/@st001_01_124/cl_2_1");
    f.tap("r509/st001mc/@st001_01_124/cl_2_2");
    f.tick();
    f.tap("r509/item_mc1");  // the fresh banana
    f.tap("r509/st001mc/@st001_03_125/cl_1");
    // Before any frame is drawn: bar emptied and hidden, the fed item kept.
    EXPECT_EQ(chara.currentFrame(), 6);
    EXPECT_EQ(dynamic_cast<RuleObject&>(chara).item_num, 2);
    EXPECT_EQ(g->item_s, -1);
    EXPECT_EQ(ids(*g), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(g->moveb_tf);
    f.tick();
    EXPECT_FALSE(f.at("r509/item_mc0")->visible);

    f.tick(58);
    EXPECT_EQ(chara.currentFrame(), 6);
    f.tick();
    EXPECT_EQ(chara.currentFrame(), 7);  // 60 display frames = 2 s
    f.tick(59);
    EXPECT_EQ(chara.currentFrame(), 7);
    EXPECT_EQ(f.at("r509/@GameClear"), nullptr);
    f.tick();
    EXPECT_EQ(chara.currentFrame(), 8);
    EXPECT_NE(f.at("r509/@GameClear"), nullptr);
    f.tick(200);
    EXPECT_EQ(chara.currentFrame(), 8);  // a last frame rests
}

// --- character animation clips ---------------------------------------------------

struct KitChaClips : ::testing::Test {
    GameFixture f;
    ObjectRules fedRules{"fed", 1, {}};
    std::shared_ptr<RuleObject> fed;
    void SetUp() override {
        f.toStage(1);
        fedRules.character = true;
        fed = std::make_shared<RuleObject>(nullptr, &fedRules);
        fed->item_num = 7;
        f.clipAt("r509/st001mc").addChild(fed);
    }
    engine::Clip& add(const std::string& cls) {
        auto clip = f.game->runtime().create(cls);
        fed->addChild(clip);
        return *clip;
    }
    static int itemShown(const engine::Clip& cha) { return cha.clip("item_mc").currentFrame(); }
};

struct LoopCase {
    const char* cls;
    int loopFirst, loopLast;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.cls; }

class KitPlaydLoops : public KitChaClips, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(KitPlaydLoops, RunOnceToTheLoopThenCircleWithoutShowingTheLastFrame) {
    const auto& c = GetParam();
    auto& cha = add(c.cls);
    EXPECT_EQ(cha.currentFrame(), 1);
    EXPECT_EQ(itemShown(cha), 7);
    for (int frame = 2; frame <= c.loopFirst; ++frame) {
        f.tick();
        ASSERT_EQ(cha.currentFrame(), frame);
    }
    const int span = c.loopLast - c.loopFirst;  // frames loopFirst .. loopLast-1
    for (int i = 1; i <= 3 * span; ++i) {
        f.tick();
        ASSERT_EQ(cha.currentFrame(), c.loopFirst + i % span) << "tick " << i << " of the loop";
        ASSERT_TRUE(dynamic_cast<stages::PlaydLoop&>(cha).playd);
    }
    EXPECT_EQ(itemShown(cha), 7);
}

INSTANTIATE_TEST_SUITE_P(Kit, KitPlaydLoops,
                         ::testing::Values(LoopCase{"cha_152", 31, 39}, LoopCase{"cha_183", 19, 27}),
                         [](const auto& info) { return std::string(info.param.cls); });

TEST_F(KitChaClips, Cha160RunsOnceAndShowsTheItemFromFrameFive) {
    auto& cha = add("cha_160");
    EXPECT_EQ(cha.find("item_mc"), nullptr);
    f.tick(3);
    EXPECT_EQ(cha.currentFrame(), 4);
    fed->item_num = 9;  // read when frame 5 is entered
    f.tick();
    EXPECT_EQ(cha.currentFrame(), 5);
    EXPECT_EQ(itemShown(cha), 9);
    f.tick(12);
    EXPECT_EQ(cha.currentFrame(), 17);
    f.tick(40);
    EXPECT_EQ(cha.currentFrame(), 17);
    EXPECT_FALSE(cha.playing());
}

TEST_F(KitChaClips, Cha127LoopsAndShowsTheItemAgainAtEachPassThroughFrameOne) {
    auto& cha = add("cha_127");
    const int frames = cha.totalFrames();
    ASSERT_GT(frames, 1);
    EXPECT_EQ(itemShown(cha), 7);
    fed->item_num = 12;
    f.tick(frames - 1);
    EXPECT_EQ(cha.currentFrame(), frames);
    EXPECT_EQ(itemShown(cha), 7);
    f.tick();
    EXPECT_EQ(cha.currentFrame(), 1);
    EXPECT_EQ(itemShown(cha), 12);
    f.tick();
    EXPECT_EQ(cha.currentFrame(), 2);
}

TEST_F(KitChaClips, Cha190StaysStillOnItsFirstFrameAndHoldsNoItem) {
    auto& cha = add("cha_190");
    f.tick(60);
    EXPECT_EQ(cha.currentFrame(), 1);
    EXPECT_TRUE(dynamic_cast<stages::PlaydLoop&>(cha).playd);
    EXPECT_EQ(cha.find("item_mc"), nullptr);
}

TEST_F(KitChaClips, ItemClipShowsEveryItemOnItsOwnFrame) {
    auto& cha = add("cha_183");
    auto& item = cha.clip("item_mc");
    EXPECT_EQ(item.totalFrames(), 96);
    for (int id : {1, 48, 96}) {
        item.gotoAndStop(id);
        f.tick();
        EXPECT_EQ(item.currentFrame(), id);
        ASSERT_EQ(item.numChildren(), 1);
        auto* pic = dynamic_cast<engine::Picture*>(item.children()[0].get());
        ASSERT_NE(pic, nullptr);
        const auto* want = f.game->runtime().library().itemPicture(id);
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(pic->picture()->emoji, want->emoji);
        EXPECT_EQ(pic->picture()->overlaySvg, want->overlaySvg);
        EXPECT_EQ(pic->picture()->tint.a, want->tint.a);
    }
}

// --- the start-up check ------------------------------------------------------------

// A stage of two objects: a box (cl_1 on frame 1, cl_2 on frames 2-3, the
// clip child `lid`, the field `count`, the label `open`) and a character.
constexpr const char* kCheckTimelines = R"({"classes": {
  "r509_1": {"frames": 7, "layers": [{"name": "s", "spans": [{"frames": 6, "name": "st001mc", "clip": "tst_mc"}]}]},
  "tst_mc": {"frames": 1, "fields": {"tst_flg": 0, "tst_list": ""},
             "layers": [{"name": "o", "spans": [{"frames": 1, "clip": "tst_box"}, {"frames": 1, "name": "chara", "clip": "tst_chara"}]}]},
  "tst_box": {"frames": 3, "fields": {"count": 0, "who": ""}, "labels": {"open": 2},
              "layers": [{"name": "h", "spans": [
                {"frames": 1, "name": "cl_1", "hotspot": "rect", "w": 50, "h": 50},
                {"frames": [2, 3], "name": "cl_2", "hotspot": "rect", "w": 50, "h": 50},
                {"frames": [1, 3], "name": "lid", "clip": "tst_lid"}]}]},
  "tst_lid": {"frames": 2, "layers": [{"name": "k", "spans": [{"frames": [1, 2], "name": "knob", "shape": "rect", "w": 4, "h": 4}]}]},
  "tst_chara": {"frames": 4, "layers": [{"name": "h", "spans": [{"frames": 1, "name": "cl_1", "hotspot": "rect", "w": 50, "h": 50}]}]},
  "tst_loose": {"frames": 1}
}})";

// A well-formed box, with the last row left to each case.
ObjectRules& box(Stage& st) {
    return st.object("tst_box")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame("open", {stop, arm("cl_2")})
        .press("cl_1", {1}, selected("apple") && flag("tst_flg") == 0, {use_up, go("open"), hide("lid")})
        .press("cl_2", {2, 3}, field("count") < 2, {add(field("count"), 1), go("lid", 2), pick_up("hammer")});
}

struct CheckCase {
    const char* label;
    std::function<void(StageBook&)> write;
    std::vector<std::string> fault;  // fragments of the message; empty: no fault
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class KitCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(KitCheck, AWrongNameStopsStartUpWithTheFileAndTheName) {
    engine::TimelineLibrary lib;
    lib.loadText(kCheckTimelines, "stages/tst.json", "/nonexistent");
    StageBook book;
    GetParam().write(book);
    std::string message;
    try {
        checkStages(book, lib, shippedAssets().items);
    } catch (const engine::TimelineError& e) {
        message = e.what();
    }
    if (GetParam().fault.empty()) {
        EXPECT_EQ(message, "");
        return;
    }
    EXPECT_NE(message.find("stages/kit_test.cpp:"), std::string::npos) << message;
    for (const std::string& part : GetParam().fault) EXPECT_NE(message.find(part), std::string::npos) << message;
}

Stage& st(StageBook& b) { return b.stage(1); }

INSTANTIATE_TEST_SUITE_P(
    Kit, KitCheck,
    ::testing::Values(
        CheckCase{"WellFormed", [](StageBook& b) {
                      box(st(b));
                      st(b).character("tst_chara", kDelayLate, {{"grapes", 2, 4, clears}});
                  }, {}},
        CheckCase{"AnItemLyingInTheOpen", [](StageBook& b) { item_gone(st(b), "tst_box", "apple"); }, {}},
        CheckCase{"HotspotNotOnAFrameItActsIn", [](StageBook& b) { box(st(b)).press("cl_2", {1}, {go(3)}); },
                  {"tst_box press cl_2", "frame 1 of tst_box (stages/tst.json) does not hold 'cl_2'"}},
        CheckCase{"ArmsAHotspotItsFrameLacks", [](StageBook& b) { box(st(b)).frame(3, {arm("cl_1")}); },
                  {"tst_box frame 3", "arms 'cl_1', which frame 3"}},
        CheckCase{"ArmedWithoutARow", [](StageBook& b) {
                      st(b).object("tst_box").frame(1, {stop, arm("cl_1")});
                  }, {"'cl_1' is armed but has no press row"}},
        CheckCase{"ARowNeverArmed", [](StageBook& b) {
                      st(b).object("tst_box").press("cl_1", {1}, {go(2)});
                  }, {"press cl_1", "'cl_1' is never armed"}},
        CheckCase{"FlagNotDeclared", [](StageBook& b) { box(st(b)).frame(3, {set(flag("tst_flag"), 1)}); },
                  {"flag 'tst_flag' is not declared by the stage container tst_mc"}},
        CheckCase{"FieldNotDeclared", [](StageBook& b) { box(st(b)).frame(3, {when(field("cnt") == 1, {stop})}); },
                  {"field 'cnt' is not declared by tst_box"}},
        CheckCase{"FieldOfAnotherObjectNotDeclared",
                  [](StageBook& b) { box(st(b)).frame(3, {set(field(sibling("chara"), "count"), 1)}); },
                  {"field 'count' is not declared by tst_chara"}},
        CheckCase{"ItemKeyMisspeltInACondition",
                  [](StageBook& b) { box(st(b)).frame(3, {when(selected("apples"), {stop})}); },
                  {"no item with the key 'apples'"}},
        CheckCase{"ItemKeyMisspeltInAPickUp", [](StageBook& b) { box(st(b)).frame(3, {pick_up({"apple", "hamer"})}); },
                  {"no item with the key 'hamer'"}},
        CheckCase{"FrameOutsideTheClass", [](StageBook& b) { box(st(b)).frame(3, {go(4)}); },
                  {"frame 4 is outside the 3 frames of tst_box"}},
        CheckCase{"FrameOutsideAChild", [](StageBook& b) { box(st(b)).frame(3, {go("lid", 3)}); },
                  {"frame 3 is outside the 2 frames of tst_lid"}},
        CheckCase{"LabelUnknown", [](StageBook& b) { box(st(b)).frame(3, {play_from("opened")}); },
                  {"no frame label 'opened' in tst_box"}},
        CheckCase{"ChildUnknown", [](StageBook& b) { box(st(b)).frame(3, {hide("lids")}); },
                  {"no child 'lids' in tst_box"}},
        CheckCase{"SiblingUnknown", [](StageBook& b) { box(st(b)).frame(3, {go(sibling("charas"), 2)}); },
                  {"no child 'charas' in tst_mc"}},
        CheckCase{"ChildIsNoClip", [](StageBook& b) { box(st(b)).frame(3, {go("cl_2", 1)}); },
                  {"child 'cl_2' of tst_box (stages/tst.json) is no clip"}},
        CheckCase{"ClassWithoutTimeline", [](StageBook& b) { st(b).object("tst_boxx"); },
                  {"tst_boxx", "has no timeline"}},
        CheckCase{"ClassPlacedNowhereInTheStage", [](StageBook& b) { st(b).object("tst_loose"); },
                  {"tst_loose", "placed nowhere in stage 1's container tst_mc"}},
        CheckCase{"AClassTold Twice", [](StageBook& b) {
                      st(b).still("tst_lid");
                      st(b).still("tst_lid");
                  }, {"tst_lid", "already has tables at stages/kit_test.cpp:"}},
        CheckCase{"AFrameWithTwoRows", [](StageBook& b) { box(st(b)).frames(1, 3, {stop}); },
                  {"frame 1 has two rows"}},
        CheckCase{"TimerStartedButNeverMade", [](StageBook& b) { box(st(b)).frame(3, {start_timer}); },
                  {"starts a timer that no frame makes"}},
        CheckCase{"FeedTableFrameOutsideTheCharacter",
                  [](StageBook& b) { st(b).character("tst_chara", kDelayLate, {{"grapes", 2, 5, clears}}); },
                  {"frame 5 is outside the 4 frames of tst_chara"}},
        CheckCase{"ReachesIntoAChildAndDraws", [](StageBook& b) {
                      box(st(b)).frame(3, {hide(child_of("lid", "knob")), show(child_of(sibling("chara"), "cl_1")),
                                           draw(field("count"), 6)});
                  }, {}},
        CheckCase{"ChildOfAChildUnknown", [](StageBook& b) { box(st(b)).frame(3, {show(child_of("lid", "knobs"))}); },
                  {"no child 'knobs' in tst_lid"}},
        CheckCase{"ChildOfAPicture", [](StageBook& b) { box(st(b)).frame(3, {show(child_of("cl_2", "knob"))}); },
                  {"child 'cl_2' of tst_box (stages/tst.json) is no clip"}},
        CheckCase{"DrawFromNoValues", [](StageBook& b) { box(st(b)).frame(3, {draw(field("count"), 0)}); },
                  {"a draw needs at least one value"}},
        CheckCase{"DrawIntoAnUndeclaredField", [](StageBook& b) { box(st(b)).frame(3, {draw(field("num"), 2)}); },
                  {"field 'num' is not declared by tst_box"}},
        CheckCase{"AnItemBehindAPassedFrame", [](StageBook& b) { passed_item_gone(st(b), "tst_box", "apple"); }, {}},
        CheckCase{"ItemsSharingOneRun", [](StageBook& b) {
                      st(b).character("tst_chara", kDelayLate, {{"grapes", 2, 4, fails}, {"apple", 2, 4, fails}});
                  }, {}},
        CheckCase{"ARunEndedByItsOwnRow", [](StageBook& b) {
                      st(b).character("tst_chara", kDelayLate, {{"grapes", 2, 4, own_end}}).frame(4, {stop});
                  }, {}},
        CheckCase{"NamesAndClipsAddedAtPlay", [](StageBook& b) {
                      box(st(b)).frame(3, {take_name(field("who"), "lid"), when(field("who") == "lid", {stop}),
                                           when(shown("lid"), {add_clip("tst_loose", sibling_named_in("who"), "fx")})});
                      st(b).clip("tst_mc").link("fx").frame(1, {stop});
                      st(b).object("tst_lid").frame(2, {go(holder, "open"), go(field(holder, "count"))});
                      st(b).clip("tst_loose").frame(1, {stop, remove_self});
                  }, {}},
        CheckCase{"TextOfANumberField", [](StageBook& b) { box(st(b)).frame(3, {when(field("count") == "n1", {stop})}); },
                  {"field 'count' of tst_box (stages/tst.json) holds no text"}},
        CheckCase{"TextSetIntoANumberField", [](StageBook& b) { box(st(b)).frame(3, {set(field("count"), "n1")}); },
                  {"field 'count' of tst_box (stages/tst.json) holds no text"}},
        CheckCase{"NameIntoANumberField", [](StageBook& b) { box(st(b)).frame(3, {take_name(field("count"))}); },
                  {"field 'count' of tst_box (stages/tst.json) holds no text"}},
        CheckCase{"AddedClipWithoutTimeline", [](StageBook& b) { box(st(b)).frame(3, {add_clip("tst_fx", Target{})}); },
                  {"adds a clip of 'tst_fx', which has no timeline"}},
        CheckCase{"AddedClipKeptInAnUndeclaredLink",
                  [](StageBook& b) { box(st(b)).frame(3, {add_clip("tst_loose", Target{}, "fx")}); },
                  {"link 'fx' is not declared by the tables of the stage container tst_mc"}},
        CheckCase{"HolderOfAClassNoOneHolds", [](StageBook& b) {
                      box(st(b)).frame(3, {add_clip("tst_loose", Target{})});
                      st(b).object("tst_loose").frame(1, {go(holder, 1)});
                  }, {"no class holds tst_loose"}},
        CheckCase{"HolderFrameOutside", [](StageBook& b) { st(b).object("tst_lid").frame(2, {go(holder, 4)}); },
                  {"frame 4 is outside the 3 frames of tst_box"}},
        CheckCase{"ShownChildUnknown", [](StageBook& b) { box(st(b)).frame(3, {when(shown("lids"), {stop})}); },
                  {"no child 'lids' in tst_box"}},
        CheckCase{"ListsInTextFlagsAndATimerAskedAfter", [](StageBook& b) {
                      box(st(b)).frame(3, {empty_list(flag("tst_list")), append(flag("tst_list"), 2),
                                           when(list_is(flag("tst_list"), {1, 2}), {stop})});
                      st(b).character("tst_chara", kDelayLate, {{"grapes", 2, 3, own_end}})
                          .frame(3, {stop, when(!timer_running, {start_timer})});
                  }, {}},
        CheckCase{"ListInANumberFlag", [](StageBook& b) { box(st(b)).frame(3, {append(flag("tst_flg"), 1)}); },
                  {"'tst_flg' holds a list, so tst_mc (stages/tst.json) must declare it as text"}},
        CheckCase{"ListInAnUndeclaredField", [](StageBook& b) { box(st(b)).frame(3, {when(list_is(field("order"), {1}), {stop})}); },
                  {"field 'order' is not declared by tst_box"}},
        CheckCase{"TimerAskedAfterButNeverMade", [](StageBook& b) {
                      box(st(b)).frame(3, {when(timer_running, {stop})});
                  }, {"asks after a timer that no frame makes"}},
        CheckCase{"ARowBehindAnOtherwiseRow", [](StageBook& b) {
                      st(b).object("tst_box")
                          .frame(1, {stop, arm("cl_1")})
                          .press("cl_1", {1}, otherwise, {go(2)})
                          .press("cl_1", {1}, selected("apple"), {go(3)});
                  }, {"tst_box press cl_1", "can never run: the row at stages/kit_test.cpp:"}},
        CheckCase{"ARowWithAFrameOfItsOwnAfterAnAlwaysRow", [](StageBook& b) {
                      st(b).object("tst_box")
                          .frames(2, 3, {stop, arm("cl_2")})
                          .press("cl_2", {2}, {go(1)})
                          .press("cl_2", {2, 3}, selected("apple"), {go(1)});
                  }, {}},
        CheckCase{"ArmsAndPlaysOnPastItsHotspot", [](StageBook& b) {
                      st(b).object("tst_box").frame(1, {take_main, arm("cl_1"), play_on}).press("cl_1", {1}, {go(2)});
                  }, {"tst_box frame 1", "arms 'cl_1' and plays on to frame 2, where it is gone"}},
        CheckCase{"ArmsAndPlaysOnAsMeant", [](StageBook& b) {
                      st(b).object("tst_box").frame(1, {take_main, arm_passing("cl_1"), play_on}).press("cl_1", {1}, {go(2)});
                  }, {}},
        CheckCase{"ArmsAndPlaysOnWhileItsHotspotStays", [](StageBook& b) {
                      st(b).object("tst_box").frame(2, {arm("cl_2"), play_on}).frame(3, {stop}).press("cl_2", {2, 3}, {go(1)});
                  }, {}},
        CheckCase{"StageWithoutContainer", [](StageBook& b) { b.stage(2).still("tst_lid"); },
                  {"stage 2", "frame 7 of r509_1 holds no stage container st001mc"}}),
    [](const auto& info) {
        std::string name = info.param.label;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

}  // namespace
}  // namespace hc::test

namespace hc::test {
namespace {

// A stage frame whose container no timeline defines yet gets an empty scene;
// a defined one is left as authored.
TEST(KitUnbuilt, AStageWithoutItsTimelineStillHasAnEmptyContainer) {
    engine::TimelineLibrary lib;
    lib.loadText(R"({"classes": {
      "r509_1": {"frames": 7, "layers": [{"name": "s", "spans": [
        {"frames": 6, "name": "st001mc", "clip": "tst_mc"}, {"frames": 7, "name": "st001mc", "clip": "tst2_mc"}]}]},
      "tst_mc": {"frames": 2}}})",
                 "shell.json", "/nonexistent");
    stages::addUnbuiltStages(lib, "/nonexistent");
    lib.validate();
    ASSERT_NE(stages::containerOf(lib, 2), nullptr);
    EXPECT_EQ(stages::containerOf(lib, 2)->name, "tst2_mc");
    EXPECT_EQ(stages::containerOf(lib, 2)->frames, 1);
    EXPECT_FALSE(stages::containerOf(lib, 2)->layers.empty());
    EXPECT_EQ(stages::containerOf(lib, 1)->frames, 2);
    EXPECT_EQ(stages::containerOf(lib, 3), nullptr);
}

}  // namespace
}  // namespace hc::test
