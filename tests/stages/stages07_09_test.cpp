// Stages 7 to 9 played through the headless command line: the pots and the
// cherry tree, the whetstone and the bamboo, the sun, the grass and the sheep.
// Feeding and its timing: feed_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

// --- stage 7 ---------------------------------------------------------------------

std::string pot(int k) { return "%st007_shelf/@st007_03_201[" + std::to_string(k) + "]"; }
const std::string kFlag7 = "get r509/st001mc.st007_01_flg\n";
// Both stones and the bottle of page 1: slots 15, 15, 16.
const std::string kPage1Things = "tap %st007_01_202[0]/cl_1\ntap %st007_01_202[1]/cl_1\ntap %st007_02_199[0]/cl_1\n";
// Everything the stage holds, the bar full: 15, 15, 16, 16, 15.
const std::string kEverything = kPage1Things + "page2\ntap %st007_02_199[1]/cl_1\ntap %st007_01_202[2]/cl_1\n";

TEST(Stage07, CherriesComeDownOnlyWhileExactlyThreePotsAreFilled) {
    const auto a = playStage(7, kPage1Things + "sel 0\ntap " + pot(0) + "/cl_1\nsel 1\ntap " + pot(1) + "/cl_1\n" +
                                      kFlag7 + "page2\nevents\ntap %st007_04_200/cl_1\nevents\nstate\n"
                                      "get %st007_04_200.frame\n"
                                      // the bottle filled at the pond fills the third pot
                                      "sel 2\ntap %st007_04_200/cl_2\nstate\npage1\nsel 0\ntap " + pot(2) + "/cl_1\n" +
                                      kFlag7 + "page2\nevents\ntap %st007_04_200/cl_1\nevents\nstate\n"
                                      "get %st007_04_200.frame\n");
    ASSERT_EQ(a.size(), 11u);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(itemGets(a[2]), 0);  // two pots: no cherries, no sound
    EXPECT_EQ(a[3]["items"], items({0, 0, 16, 0, 0}));
    EXPECT_EQ(a[4], 1);
    EXPECT_EQ(a[5]["items"], items({17, 0, 0, 0, 0}));  // the first empty slot, not the one just freed
    EXPECT_EQ(a[5]["item_s"], -1);
    EXPECT_EQ(a[6], 3);
    EXPECT_EQ(itemGets(a[8]), 1);
    EXPECT_EQ(a[9]["items"], items({18, 0, 0, 0, 0}));
    EXPECT_EQ(a[10], 2);
}

TEST(Stage07, APotTakesOneStoneOrOneMuddyBottleAndRefusesTheEmptyBottle) {
    const std::string frames = "get " + pot(0) + ".frame\nget " + pot(1) + ".frame\n";
    const auto a = playStage(7, kPage1Things + "sel 2\ntap " + pot(0) + "/cl_1\nstate\n" + kFlag7 + frames +
                                      "sel 0\ntap " + pot(0) + "/cl_1\nsel 1\ntap " + pot(0) + "\nstate\n" + kFlag7 +
                                      "page2\nsel 2\ntap %st007_04_200/cl_2\npage1\nsel 0\ntap " + pot(1) +
                                      "/cl_1\nstate\n" + kFlag7 + frames);
    ASSERT_EQ(a.size(), 10u);
    // The empty bottle: refused, still selected.
    EXPECT_EQ(a[0]["items"], items({15, 15, 16, 0, 0}));
    EXPECT_EQ(a[0]["item_s"], 2);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[2], 1);
    // A filled pot ignores the second stone, which stays selected.
    EXPECT_EQ(a[4]["items"], items({0, 15, 16, 0, 0}));
    EXPECT_EQ(a[4]["item_s"], 1);
    EXPECT_EQ(a[5], 1);
    // The muddy bottle went into slot 0, the first empty one, and from there into the pot.
    EXPECT_EQ(a[6]["items"], items({0, 15, 0, 0, 0}));
    EXPECT_EQ(a[6]["item_s"], -1);
    EXPECT_EQ(a[7], 2);
    EXPECT_EQ(a[8], 2);  // a stone
    EXPECT_EQ(a[9], 3);  // muddy water
}

TEST(Stage07, ThePondFillsEveryEmptyBottleEvenWithTheBarFull) {
    playScenario({"ThePondFillsEveryEmptyBottleEvenWithTheBarFull", 7,
                   {road(kEverything),
                    ask("state", {{"items", {15, 15, 16, 16, 15}}}),
                    road("sel 3\n"),
                    ask("events", kAny),
                    road("tap %st007_04_200/cl_2\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {15, 15, 16, 17, 15}}}),
                    road("sel 2\ntap %st007_04_200/cl_2\n"),
                    ask("state", {{"items", {15, 15, 17, 17, 15}}}),
                    ask("get %st007_04_200.frame", 1)}});  // the pond stays where it is
}

// With four pots and five fillings the count can pass three: the cherries are
// lost, and the stone left over still ends play.
TEST(Stage07, AFourthFillingLosesTheCherriesButPlayCanStillEnd) {
    std::string fill = "sel 3\ntap %st007_04_200/cl_2\nsel 2\ntap %st007_04_200/cl_2\npage1\n";
    for (int k = 0; k < 4; ++k) fill += "sel " + std::to_string(k) + "\ntap " + pot(k) + "/cl_1\n";
    const auto a = playStage(7, kEverything + fill + kFlag7 +
                                      "page2\nevents\ntap %st007_04_200/cl_1\nevents\nstate\npage1\n"
                                      "sel 4\ntap %st007_chara_203/cl_1\nwait 6.1\nstate\n");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(itemGets(a[2]), 0);
    EXPECT_EQ(a[3]["items"], items({0, 0, 0, 0, 15}));
    EXPECT_EQ(a[4]["overlay"]["class"], "GameOver");
}

TEST(Stage07, TheCritterTakesNeitherTheEmptyBottleNorAnEmptyHand) {
    playScenario({"TheCritterTakesNeitherTheEmptyBottleNorAnEmptyHand", 7,
                   {road("tap %st007_02_199[0]/cl_1\ntap %st007_chara_203/cl_1\n"),
                    ask("get %st007_chara_203.frame", 1),
                    road("sel 0\ntap %st007_chara_203/cl_1\n"),
                    ask("get %st007_chara_203.frame", 1),
                    ask("state", {{"items", {16, 0, 0, 0, 0}}, {"item_s", 0}, {"moveb_tf", true}})}});
}

TEST(Stage07, ARetryStartsTheCountAndThePotsAfresh) {
    const std::string frames = "get " + pot(0) + ".frame\nget " + pot(1) + ".frame\nget %st007_01_202[0].frame\n";
    const auto a = playStage(7, kPage1Things + "sel 0\ntap " + pot(0) + "/cl_1\npage2\nsel 2\ntap %st007_04_200/cl_2\n"
                                      "page1\nsel 0\ntap " + pot(1) + "/cl_1\n" + kFlag7 +
                                      "sel 1\ntap %st007_chara_203/cl_1\nwait 6.1\nstate\n" +
                                      "wait 3\ntap r509/@GameOver/retry_cl\ntick 3\nstate\n" + kFlag7 + frames);
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1]["overlay"]["class"], "GameOver");
    EXPECT_EQ(a[2]["stage_num"], 7);
    EXPECT_EQ(a[2]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 1);
    EXPECT_EQ(a[5], 1);
    EXPECT_EQ(a[6], 1);
}

// --- stage 8 ---------------------------------------------------------------------

const std::string kStone8 = "%st008_stone_205";
const std::string kTree8 = "%st008_tree_206";

TEST(Stage08, TheRustyBladeIsHonedOnTheStoneAndOnlyThere) {
    playScenario({"TheRustyBladeIsHonedOnTheStoneAndOnlyThere", 8,
                   {road("tap %st008_0001_207/cl_1\npage2\nsel 0\ntap " + kTree8 + "/cl_1\n"),
                    ask("state", bar({19, 0, 0, 0, 0}, 0)),  // the tree refuses the rusty blade
                    ask("get " + kTree8 + ".frame", 1),
                    road("tap " + kStone8 + "/cl_1\n"),
                    ask("state", bar({0, 0, 0, 0, 0})),
                    ask("get " + kStone8 + ".frame", 2),
                    road("tick 44\n"),
                    ask("get " + kStone8 + ".frame", 46),
                    road("tick\n"),
                    ask("get " + kStone8 + ".frame", 47),
                    road("tick 30\n"),
                    ask("get " + kStone8 + ".frame", 47),  // and rests there
                    ask("events", kAny),
                    road("tap " + kStone8 + "/cl_2\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {20, 0, 0, 0, 0}}}),
                    ask("get " + kStone8 + ".frame", 48),  // the honed blade on the stone again: nothing
                    road("sel 0\ntap " + kStone8 + "\n"),
                    ask("state", {{"item_s", 0}}),
                    ask("get " + kStone8 + ".frame", 48)}});
}

TEST(Stage08, TheSharpBladeCutsTheBramblesAndStaysInTheBar) {
    playScenario({"TheSharpBladeCutsTheBramblesAndStaysInTheBar", 8,
                   {road("tap %st008_0001_207/cl_1\npage2\nsel 0\ntap " + kStone8 + "/cl_1\ntick 45\ntap " + kStone8 +
                         "/cl_2\nsel 0\ntap " + kTree8 + "/cl_1\n"),
                    ask("state", bar({20, 0, 0, 0, 0})),
                    ask("get " + kTree8 + ".frame", 3),
                    ask("events", kAny),
                    road("tap " + kTree8 + "/cl_3\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {20, 21, 0, 0, 0}}}),
                    ask("get " + kTree8 + ".frame", 4)}});
}

// --- stage 9 ---------------------------------------------------------------------

const std::string kSun9 = "tap %st009_001_213/cl_1\ntap %st009_001_213/cl_2\n";  // slot 0
const std::string kPatch9 = "%st009_002_214";
const std::string kSheep9 = "%st009_210";

TEST(Stage09, TheGrassLuresTheSheepOffTheMelonOverItsNineFrames) {
    playScenario({"TheGrassLuresTheSheepOffTheMelonOverItsNineFrames", 9,
                   {road("tap " + kPatch9 + "/cl_1\n"),
                    ask("get " + kPatch9 + ".frame", 1),  // the bare patch wants the sun
                    road(kSun9 + "sel 0\ntap " + kPatch9 + "/cl_1\n"),
                    ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                    ask("get " + kPatch9 + ".frame", 2),
                    road("tap " + kPatch9 + "/cl_2\npage2\nsel 0\ntap " + kSheep9 + "/cl_1\n"),
                    ask("state", bar({0, 0, 0, 0, 0})),  // the grass used up
                    ask("get " + kSheep9 + ".frame", 2),
                    road("tick 8\n"),
                    ask("get " + kSheep9 + ".frame", 10),
                    road("tick\n"),
                    ask("get " + kSheep9 + ".frame", 11),
                    road("tick 20\n"),
                    ask("get " + kSheep9 + ".frame", 11),
                    ask("events", kAny),
                    road("tap " + kSheep9 + "/cl_2\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {24, 0, 0, 0, 0}}}),
                    ask("get " + kSheep9 + ".frame", 12)}});
}

// The trap: the sun sends the sheep to sleep on the melon. The sun is kept and
// still grows the grass, but the grass has nowhere to go but the critter.
TEST(Stage09, TheSunOnTheSheepKeepsTheSunAndLosesTheMelon) {
    playScenario({"TheSunOnTheSheepKeepsTheSunAndLosesTheMelon", 9,
                   {road(kSun9 + "page2\nsel 0\ntap " + kSheep9 + "/cl_1\n"),
                    ask("state", bar({22, 0, 0, 0, 0})),
                    ask("get " + kSheep9 + ".frame", 16),
                    road("page1\nsel 0\ntap " + kPatch9 + "/cl_1\ntap " + kPatch9 + "/cl_2\npage2\nsel 0\ntap " +
                         kSheep9 + "\n"),
                    ask("state", bar({23, 0, 0, 0, 0}, 0)),  // the sleeping sheep takes nothing
                    ask("get " + kSheep9 + ".frame", 16),
                    road("page1\ntap %st009_chara_215/cl_1\nwait 6.1\n"),
                    ask("state", {{"overlay", {{"class", "GameOver"}}}})}});
}

}  // namespace
}  // namespace hc::test
