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
    const auto a = playStage(7, kEverything + "state\nsel 3\nevents\ntap %st007_04_200/cl_2\nevents\nstate\n"
                                                "sel 2\ntap %st007_04_200/cl_2\nstate\nget %st007_04_200.frame\n");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0]["items"], items({15, 15, 16, 16, 15}));
    EXPECT_EQ(itemGets(a[2]), 1);
    EXPECT_EQ(a[3]["items"], items({15, 15, 16, 17, 15}));
    EXPECT_EQ(a[4]["items"], items({15, 15, 17, 17, 15}));
    EXPECT_EQ(a[5], 1);  // the pond stays where it is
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
    const auto a = playStage(7, "tap %st007_02_199[0]/cl_1\ntap %st007_chara_203/cl_1\nget %st007_chara_203.frame\n"
                                  "sel 0\ntap %st007_chara_203/cl_1\nget %st007_chara_203.frame\nstate\n");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[2]["items"], items({16, 0, 0, 0, 0}));
    EXPECT_EQ(a[2]["item_s"], 0);
    EXPECT_EQ(a[2]["moveb_tf"], true);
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
    const auto a = playStage(8, "tap %st008_0001_207/cl_1\npage2\nsel 0\ntap " + kTree8 + "/cl_1\nstate\n" +
                                    "get " + kTree8 + ".frame\ntap " + kStone8 + "/cl_1\nstate\nget " + kStone8 +
                                    ".frame\ntick 44\nget " + kStone8 + ".frame\ntick\nget " + kStone8 +
                                    ".frame\ntick 30\nget " + kStone8 + ".frame\nevents\ntap " + kStone8 +
                                    "/cl_2\nevents\nstate\nget " + kStone8 + ".frame\n"
                                    // the honed blade on the stone again: nothing
                                    "sel 0\ntap " + kStone8 + "\nstate\nget " + kStone8 + ".frame\n");
    ASSERT_EQ(a.size(), 13u);
    EXPECT_EQ(a[0]["items"], items({19, 0, 0, 0, 0}));  // the tree refuses the rusty blade
    EXPECT_EQ(a[0]["item_s"], 0);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[2]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[2]["item_s"], -1);
    EXPECT_EQ(a[3], 2);
    EXPECT_EQ(a[4], 46);
    EXPECT_EQ(a[5], 47);
    EXPECT_EQ(a[6], 47);  // and rests there
    EXPECT_EQ(itemGets(a[8]), 1);
    EXPECT_EQ(a[9]["items"], items({20, 0, 0, 0, 0}));
    EXPECT_EQ(a[10], 48);
    EXPECT_EQ(a[11]["item_s"], 0);
    EXPECT_EQ(a[12], 48);
}

TEST(Stage08, TheSharpBladeCutsTheBramblesAndStaysInTheBar) {
    const auto a = playStage(8, "tap %st008_0001_207/cl_1\npage2\nsel 0\ntap " + kStone8 + "/cl_1\ntick 45\ntap " +
                                    kStone8 + "/cl_2\nsel 0\ntap " + kTree8 + "/cl_1\nstate\nget " + kTree8 +
                                    ".frame\nevents\ntap " + kTree8 + "/cl_3\nevents\nstate\nget " + kTree8 + ".frame\n");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0]["items"], items({20, 0, 0, 0, 0}));
    EXPECT_EQ(a[0]["item_s"], -1);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(itemGets(a[3]), 1);
    EXPECT_EQ(a[4]["items"], items({20, 21, 0, 0, 0}));
    EXPECT_EQ(a[5], 4);
}

// --- stage 9 ---------------------------------------------------------------------

const std::string kSun9 = "tap %st009_001_213/cl_1\ntap %st009_001_213/cl_2\n";  // slot 0
const std::string kPatch9 = "%st009_002_214";
const std::string kSheep9 = "%st009_210";

TEST(Stage09, TheGrassLuresTheSheepOffTheMelonOverItsNineFrames) {
    const auto a = playStage(9, "tap " + kPatch9 + "/cl_1\nget " + kPatch9 + ".frame\n" + kSun9 + "sel 0\ntap " + kPatch9 +
                                    "/cl_1\nstate\nget " + kPatch9 + ".frame\ntap " + kPatch9 + "/cl_2\npage2\nsel 0\ntap " +
                                    kSheep9 + "/cl_1\nstate\nget " + kSheep9 + ".frame\ntick 8\nget " + kSheep9 +
                                    ".frame\ntick\nget " + kSheep9 + ".frame\ntick 20\nget " + kSheep9 + ".frame\nevents\ntap " +
                                    kSheep9 + "/cl_2\nevents\nstate\nget " + kSheep9 + ".frame\n");
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0], 1);  // the bare patch wants the sun
    EXPECT_EQ(a[1]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[2], 2);
    EXPECT_EQ(a[3]["items"], items({0, 0, 0, 0, 0}));  // the grass used up
    EXPECT_EQ(a[3]["item_s"], -1);
    EXPECT_EQ(a[4], 2);
    EXPECT_EQ(a[5], 10);
    EXPECT_EQ(a[6], 11);
    EXPECT_EQ(a[7], 11);
    EXPECT_EQ(itemGets(a[9]), 1);
    EXPECT_EQ(a[10]["items"], items({24, 0, 0, 0, 0}));
    EXPECT_EQ(a[11], 12);
}

// The trap: the sun sends the sheep to sleep on the melon. The sun is kept and
// still grows the grass, but the grass has nowhere to go but the critter.
TEST(Stage09, TheSunOnTheSheepKeepsTheSunAndLosesTheMelon) {
    const auto a = playStage(9, kSun9 + "page2\nsel 0\ntap " + kSheep9 + "/cl_1\nstate\nget " + kSheep9 + ".frame\n"
                                "page1\nsel 0\ntap " + kPatch9 + "/cl_1\ntap " + kPatch9 + "/cl_2\npage2\nsel 0\ntap " +
                                kSheep9 + "\nstate\nget " + kSheep9 + ".frame\npage1\ntap %st009_chara_215/cl_1\n"
                                "wait 6.1\nstate\n");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0]["items"], items({22, 0, 0, 0, 0}));
    EXPECT_EQ(a[0]["item_s"], -1);
    EXPECT_EQ(a[1], 16);
    EXPECT_EQ(a[2]["items"], items({23, 0, 0, 0, 0}));
    EXPECT_EQ(a[2]["item_s"], 0);  // the sleeping sheep takes nothing
    EXPECT_EQ(a[3], 16);
    EXPECT_EQ(a[4]["overlay"]["class"], "GameOver");
}

}  // namespace
}  // namespace hc::test
