// Stages 12 and 13 played through the headless command line: the bird, the
// basket and the fruit; the five pumpkins and the pepper plant.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

// --- stage 12 --------------------------------------------------------------------

const std::string kHutch = "tap %st012_240/cl_1\ntap %st012_240/cl_2\ntap %st012_240/cl_3\n";  // bird 0, basket 1
const std::string kLively = kHutch + "page2\nsel 0\ntap %st012_235/cl_1\ntick\ntap %st012_235/cl_2\n";  // slot 0
// The puddle at the tree's foot on page 2, where the basket goes and the fruit falls.
const std::string kAtThePuddle = "tap 256 318\n";

TEST(Stage12, TheHutchGivesTheBirdAndTheBasketOnceEach) {
    const auto a = playStage(12, "tap %st012_240/cl_1\nget %st012_240.frame\n"
                                 "tap %st012_240/cl_2\nevents\ntap %st012_240/cl_2\nevents\nstate\n"
                                 "get %st012_240/bird.visible\nget %st012_240/shadow2.visible\n"
                                 "get %st012_240/cage.visible\n"
                                 "tap %st012_240/cl_3\ntap %st012_240/cl_3\ntap %st012_240/cl_2\nstate\n"
                                 "get %st012_240/cage.visible\nget %st012_240/shadow1.visible\n"
                                 "get %st012_240/bird.visible\n"
                                 "get %st012_240.flag_1\nget %st012_240.flag_2\n");
    ASSERT_EQ(a.size(), 13u);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(itemGets(a[1]), 1);
    EXPECT_EQ(a[2].size(), 0u) << "a second press on the bird's place: " << a[2].dump();
    EXPECT_EQ(a[3]["items"], items({32, 0, 0, 0, 0}));
    EXPECT_EQ(a[4], false);
    EXPECT_EQ(a[5], false);
    EXPECT_EQ(a[6], true);
    EXPECT_EQ(a[7]["items"], items({32, 34, 0, 0, 0}));
    for (std::size_t i : {8u, 9u, 10u}) EXPECT_EQ(a[i], false) << i;  // and stay hidden
    EXPECT_EQ(a[11], true);
    EXPECT_EQ(a[12], true);
}

TEST(Stage12, TheNestRestoresOnlyTheTiredBirdAndTheTreeTakesOnlyTheLivelyOne) {
    playScenario({"TheNestRestoresOnlyTheTiredBirdAndTheTreeTakesOnlyTheLivelyOne", 12,
                   {road(kHutch + "page2\nsel 0\ntap %st012_237/cl_1a\n" + kAtThePuddle),
                    ask("state", bar({32, 34, 0, 0, 0}, 0)),  // the tired bird neither on the fruit nor on the puddle
                    ask("get %st012_237.frame", 1),
                    road("sel 1\ntap %st012_235/cl_1\ntap %st012_237/cl_1a\n"),
                    ask("state", bar({32, 34, 0, 0, 0}, 1)),  // the basket neither in the nest nor on the fruit
                    ask("get %st012_235.frame", 1),
                    ask("get %st012_237.frame", 1),
                    road("sel 0\ntap %st012_235/cl_1\n"),
                    ask("state", bar({0, 34, 0, 0, 0})),
                    ask("get %st012_235.frame", 2),  // one display frame of the bird settling in
                    road("tick\n"),
                    ask("get %st012_235.frame", 3),
                    road("tick\n"),
                    ask("get %st012_235.frame", 3),
                    ask("events", kAny),
                    road("tap %st012_235/cl_2\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {33, 34, 0, 0, 0}}}),
                    ask("get %st012_235.frame", 4)}});
}

TEST(Stage12, TheBasketOverThePuddleCatchesTheFruit) {
    const auto a = playStage(12, kLively + "sel 1\ntap %st012_237/cl_1b\nstate\n"
                                           "get %st012_237/cage.visible\nget %st012_237.cage_flg\n"
                                           "get %st012_237.frame\n"
                                           // the lively bird is for the fruit, not the puddle
                                           "sel 0\n" + kAtThePuddle + "state\nget %st012_237.frame\n"
                                           "tap %st012_237/cl_1a\nstate\n"
                                           "get %st012_237.frame\nget %st012_237/cage.visible\n"
                                           "tap %st012_237/cl_3\nstate\n"
                                           "get %st012_237.frame\nget %st012_237/cage.visible\n");
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0]["items"], items({33, 0, 0, 0, 0}));
    EXPECT_EQ(a[0]["item_s"], -1);
    EXPECT_EQ(a[1], true);
    EXPECT_EQ(a[2], true);
    EXPECT_EQ(a[3], 1);
    EXPECT_EQ(a[4]["items"], items({33, 0, 0, 0, 0}));
    EXPECT_EQ(a[4]["item_s"], 0);
    EXPECT_EQ(a[5], 1);
    EXPECT_EQ(a[6]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[7], 4);
    EXPECT_EQ(a[8], true);
    EXPECT_EQ(a[9]["items"], items({36, 0, 0, 0, 0}));
    EXPECT_EQ(a[10], 5);
    EXPECT_EQ(a[11], true);  // the empty basket stays under the tree
}

TEST(Stage12, WithoutTheBasketTheFruitFallsInTheMudAndOnlyFailureIsLeft) {
    const auto a = playStage(12, kLively + "sel 0\ntap %st012_237/cl_1a\nstate\nget %st012_237.frame\n"
                                           "get %st012_237/cage.visible\n"
                                           // the fallen fruit, whatever is selected
                                           "sel 1\n" + kAtThePuddle + "state\nget %st012_237.frame\n"
                                           // and then the basket is refused
                                           "sel 1\n" + kAtThePuddle + "state\nget %st012_237.frame\n"
                                           "get %st012_237/cage.visible\nget %st012_237.cage_flg\n");
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0]["items"], items({0, 34, 0, 0, 0}));
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], false);
    EXPECT_EQ(a[3]["items"], items({35, 34, 0, 0, 0}));
    EXPECT_EQ(a[3]["item_s"], 1);
    EXPECT_EQ(a[4], 3);
    EXPECT_EQ(a[5]["items"], items({35, 34, 0, 0, 0}));
    EXPECT_EQ(a[5]["item_s"], 1);
    EXPECT_EQ(a[6], 3);
    EXPECT_EQ(a[7], false);
    EXPECT_EQ(a[8], false);
}

// Both birds play frames 8 to 10, and the critter holds the one it was given.
TEST(Stage12, EitherBirdFedShowsThatBird) {
    const std::string chara = "%st012_chara_244";
    for (const auto& [road, id] : {std::pair{kHutch, 32}, std::pair{kLively + "page1\n", 33}}) {
        const auto a = playStage(12, road + "sel 0\ntap " + chara + "/cl_1\nget " + chara + ".frame\nget " + chara +
                                         ".item_num\ntick\nget " + chara + "/@cha_127/item_mc.frame\n");
        ASSERT_EQ(a.size(), 3u);
        EXPECT_EQ(a[0], 8) << id;
        EXPECT_EQ(a[1], id);
        EXPECT_EQ(a[2], id);
    }
}

// A retry after the failure starts the stage exactly as its button does.
TEST(Stage12, RetryAfterTheMudLeavesNoTrace) {
    const auto a = playStage(12, "dump r509/st001mc\n" + kLively +
                                     "sel 0\ntap %st012_237/cl_1a\ntap %st012_237/cl_2\npage1\nsel 0\n"
                                     "tap %st012_chara_244/cl_1\nwait 6.5\nstate\n"
                                     "tap r509/@GameOver/retry_cl\ntick\ndump r509/st001mc\nstate\n");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[1]["overlay"]["class"], "GameOver");
    EXPECT_EQ(a[1]["clear_stage"], 29);
    EXPECT_EQ(a[2], a[0]);
    EXPECT_EQ(a[3]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_TRUE(a[3]["overlays"].empty());
    EXPECT_EQ(a[3]["moveb_tf"], true);
}

// --- stage 13 --------------------------------------------------------------------

const std::string kPumpkins = "tap %st013_01_247[0]/cl_1\ntap %st013_01_247[1]/cl_1\npage2\n"
                              "tap %st013_01_247[2]/cl_1\ntap %st013_01_247[3]/cl_1\ntap %st013_01_247[4]/cl_1\n";

TEST(Stage13, EveryPumpkinFillsOneSlotAndEachPressGivesExactlyOne) {
    playScenario({"EveryPumpkinFillsOneSlotAndEachPressGivesExactlyOne", 13,
                   {road(kPumpkins + "tick\n"),
                    ask("state", {{"items", {37, 37, 37, 37, 37}}}),  // five pumpkins fill the bar
                    ask("get %st013_01_247[0].frame", 2),
                    ask("get %st013_01_247[4].frame", 2),
                    ask("events", kAny),
                    road("tap %st013_246/cl_1\n"),
                    ask("events", lengthIs(0u)),
                    ask("get %st013_246.frame", 1),  // nothing selected
                    road("sel 3\ntap %st013_246/cl_1\n"),
                    ask("state", bar({37, 37, 37, 0, 37})),
                    ask("get %st013_246.frame", 2),
                    road("tap %st013_246/cl_2\n"),
                    ask("get %st013_246.frame", 2),  // selection used up with it
                    road("sel 0\ntap %st013_246/cl_2\nsel 4\ntap %st013_246/cl_3\nsel 1\ntap %st013_246/cl_4\n"),
                    ask("state", {{"items", {0, 0, 37, 0, 0}}}),
                    ask("get %st013_246.frame", 5),
                    road("sel 2\ntap %st013_246/cl_5\n"),
                    ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                    ask("get %st013_246.frame", 6),
                    ask("events", kAny),
                    road("tap %st013_246/cl_6\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {38, 0, 0, 0, 0}}}),  // the first free slot
                    ask("get %st013_246.frame", 7)}});
}

}  // namespace
}  // namespace hc::test
