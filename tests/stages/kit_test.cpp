// The stage object kit: the bar words every stage handler is told in, the
// character's timers, and the character animation clips.
#include <gtest/gtest.h>

#include <algorithm>

#include "stages/kit/cha_clips.h"
#include "stages/kit/kit.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

using stages::Character;
using stages::StageObject;

// A bare stage object in the stage container, so the kit's words can be called directly.
struct Probe : StageObject {
    using StageObject::StageObject;
    using StageObject::deselect;
    using StageObject::pickUp;
    using StageObject::roomFor;
    using StageObject::selectedIs;
    using StageObject::turnInto;
    using StageObject::useUp;
};

// A character that only holds what was fed, for the animation clips to read.
struct Fed : Character {
    using Character::Character;
    void cl_1_down() override {}
};

std::vector<int> ids(const shell::R509& g) {
    std::vector<int> out;
    for (const auto& slot : g.itemh_arr) out.push_back(slot ? slot->id : 0);
    return out;
}

int itemGets(const std::vector<std::string>& events) {
    return static_cast<int>(std::count(events.begin(), events.end(), R"({"sound":"ItemGet","volume":1.0})"));
}

struct KitWords : ::testing::Test {
    GameFixture f;
    shell::R509* g = nullptr;
    std::shared_ptr<Probe> probe;
    void SetUp() override {
        f.toStage(1);
        g = &f.g();
        probe = std::make_shared<Probe>(nullptr);
        f.clipAt("r509/st001mc").addChild(probe);
        f.takeEvents();
    }
    void fill(std::initializer_list<int> slots) {
        std::size_t i = 0;
        for (int id : slots) g->itemh_arr[i++] = id ? g->record(id) : nullptr;
    }
};

TEST_F(KitWords, PickUpIsAllOrNothingSoAFullBarLeavesNoTrace) {
    fill({10, 11, 0, 12, 13});
    EXPECT_TRUE(probe->roomFor(1));
    EXPECT_FALSE(probe->roomFor(2));
    EXPECT_FALSE(probe->pickUp({7, 8}));  // two items, one empty slot
    EXPECT_EQ(ids(*g), (std::vector<int>{10, 11, 0, 12, 13}));
    EXPECT_EQ(itemGets(f.takeEvents()), 0);

    g->item_s = 1;
    EXPECT_TRUE(probe->pickUp(7));
    EXPECT_EQ(ids(*g), (std::vector<int>{10, 11, 7, 12, 13}));
    EXPECT_EQ(g->item_s, 1);  // the selection does not change
    EXPECT_EQ(itemGets(f.takeEvents()), 1);
    EXPECT_FALSE(probe->pickUp(8));
    EXPECT_EQ(itemGets(f.takeEvents()), 0);

    fill({0, 11, 0, 12, 0});
    EXPECT_TRUE(probe->pickUp({7, 8}));
    EXPECT_EQ(ids(*g), (std::vector<int>{7, 11, 8, 12, 0}));
    EXPECT_EQ(itemGets(f.takeEvents()), 2);
}

TEST_F(KitWords, SelectedItemUseUpDeselectAndTurnInto) {
    fill({0, 0, 0, 4, 0});
    EXPECT_FALSE(probe->selectedIs(4));  // nothing selected
    g->item_s = 3;
    EXPECT_TRUE(probe->selectedIs(4));
    EXPECT_FALSE(probe->selectedIs(3));
    g->item_s = 2;  // an empty slot holds no item
    EXPECT_FALSE(probe->selectedIs(4));

    g->item_s = 3;
    probe->deselect();
    EXPECT_EQ(g->item_s, -1);
    EXPECT_EQ(ids(*g), (std::vector<int>{0, 0, 0, 4, 0}));

    // The new item takes the first empty slot, not necessarily the one just emptied.
    fill({9, 0, 8, 4, 0});
    g->item_s = 3;
    probe->turnInto(20);
    EXPECT_EQ(ids(*g), (std::vector<int>{9, 20, 8, 0, 0}));
    EXPECT_EQ(g->item_s, -1);
    // On a full bar the slot just emptied takes it.
    fill({9, 10, 8, 4, 11});
    g->item_s = 3;
    probe->turnInto(20);
    EXPECT_EQ(ids(*g), (std::vector<int>{9, 10, 8, 20, 11}));
    EXPECT_EQ(itemGets(f.takeEvents()), 2);

    g->item_s = 0;
    probe->useUp();
    EXPECT_EQ(ids(*g), (std::vector<int>{0, 10, 8, 20, 11}));
    EXPECT_EQ(g->item_s, -1);
}

// The waiting frame's timer: each timed frame stops and starts it again, so a
// run with two timed frames of 2 s reaches its last frame 4 s after the feed.
TEST_F(KitWords, TimedFramesStepOnAfterTheirDelayAndAFeedEmptiesTheBarAtOnce) {
    auto& chara = f.clipAt("r509/st001mc/@st001_03_125");
    f.tap("r509/st001mc/@st001_01_124/cl_1");
    f.tap("r509/st001mc/@st001_01_124/cl_2_1");
    f.tap("r509/st001mc/@st001_01_124/cl_2_2");
    f.tick();
    f.tap("r509/item_mc1");  // the fresh banana
    f.tap("r509/st001mc/@st001_03_125/cl_1");
    // Before any frame is drawn: bar emptied and hidden, the fed item kept.
    EXPECT_EQ(chara.currentFrame(), 6);
    EXPECT_EQ(dynamic_cast<Character&>(chara).item_num, 2);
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

struct KitChaClips : KitWords {
    std::shared_ptr<Fed> fed;
    void SetUp() override {
        KitWords::SetUp();
        fed = std::make_shared<Fed>(nullptr);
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

}  // namespace
}  // namespace hc::test
