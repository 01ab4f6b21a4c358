// Stages 4 to 6 played through the headless command line, plus the full-bar
// rule in-process.
#include <gtest/gtest.h>

#include <ostream>

#include <fstream>

#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"
#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }


// --- the roads to each item ---------------------------------------------------

const std::string kStool = "tap %st004_02_150/cl_1\ntap %st004_02_150/cl_2\n";  // slot 0
const std::string kBird = kStool +
                          "page2\nsel 0\ntap %st004_01_146/cl_1\n"
                          "tap %st004_01_146/cl_2\n";  // slot 0, stool on the tree's spot
const std::string kGrapes = kBird + "sel 0\ntap %st004_04_148/cl_2\ntick 22\ntap %st004_04_148/cl_3\n";  // slot 0

const std::string kAxe = "tap %st005_02_174/cl_1\ntap %st005_02_174/cl_2\n";  // slot 0
const std::string kLogOpen = kAxe +
                             "page2\nsel 0\ntap %st005_01_175/cl_1\ntap %st005_01_175/cl_2\n"
                             "tap %st005_01_175/cl_3\ntap %st005_01_175/cl_4\n";  // squirrel 1, lasso 2
const std::string kStrawberry = kLogOpen +
                                "sel 2\ntap %st005_04_178/cl_1\nsel 1\ntap %st005_04_178/cl_2\n"
                                "tick 32\ntap %st005_04_178/cl_3\n";  // slot 1

const std::string kIceCream = "tap %st006_02_188/cl_1\ntap %st006_02_188/cl_2\n";  // slot 0

// --- feeding ---------------------------------------------------------------------

// --- feeding: see feed_test.cpp; what a character does without a feed ----------

TEST(Stage04, CharacterIgnoresPressesWithNothingSelected) {
    playScenario({"CharacterIgnoresPressesWithNothingSelected", 4,
                   {road(kStool + "tap %st004_03_151/cl_1\n"),
                    ask("get %st004_03_151.frame", 1),
                    ask("state", {{"items", {7, 0, 0, 0, 0}}, {"moveb_tf", true}})}});
}

// --- stage 4 ---------------------------------------------------------------------

TEST(Stage04, StoolMovesBetweenTheSpotsAndTheBarAnyNumberOfTimes) {
    const auto a = playStage(4, kStool + "page2\nevents\n"
                                    // empty spot, nothing selected; grapes without stool or bird
                                    "tap %st004_01_146/cl_1\ntap %st004_04_148/cl_2\n"
                                    "events\nget %st004_04_148.frame\n"
                                    // the stool under the grapes only makes them swing
                                    "sel 0\ntap %st004_04_148/cl_1\nget r509/st001mc.st004_01_flg\n"
                                    "tap %st004_04_148/cl_2\nget %st004_04_148.frame\n"
                                    "tick 13\nget %st004_04_148.frame\ntick\nget %st004_04_148.frame\n"
                                    "tap %st004_04_148/cl_2\nget %st004_04_148.frame\ntick 14\n"
                                    // back into the bar with a chime
                                    "events\ntap %st004_04_148/cl_1\nevents\nstate\n"
                                    "get r509/st001mc.st004_01_flg\nget %st004_04_148/stand.frame\n");
    ASSERT_EQ(a.size(), 13u);
    EXPECT_EQ(itemGets(a[1]), 0);
    EXPECT_EQ(a[1].size(), 0u) << a[1].dump();
    EXPECT_EQ(a[2], 1);
    EXPECT_EQ(a[3], 1);
    EXPECT_EQ(a[4], 2);   // the swing starts
    EXPECT_EQ(a[5], 15);  // its last picture
    EXPECT_EQ(a[6], 1);   // and it is back where it began
    EXPECT_EQ(a[7], 2);   // as often as the player likes
    EXPECT_EQ(itemGets(a[9]), 1);
    EXPECT_EQ(a[10]["items"], items({7, 0, 0, 0, 0}));
    EXPECT_EQ(a[11], 0);
    EXPECT_EQ(a[12], 1);
}

TEST(Stage04, BirdOnlyFromTheStoolAndOnlyOnce) {
    const auto a = playStage(4, kStool + "page2\n"
                                    "tap %st004_01_146/cl_2\nstate\n"  // no stool under it yet
                                    "sel 0\ntap %st004_01_146/cl_1\ntap %st004_01_146/cl_2\n"
                                    "tick\ntap r509/item_mc0\n"          // the bird selected
                                    "tap %st004_01_146/cl_1\nstate\n"    // the stool back, whatever is selected
                                    "get %st004_01_146/bird.visible\n"
                                    "sel 1\ntap %st004_01_146/cl_1\ntap %st004_01_146/cl_2\nstate\n"
                                    "get r509/st001mc.st004_03_flg\n");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0]["items"], items({7, 0, 0, 0, 0}));
    EXPECT_EQ(a[1]["items"], items({8, 7, 0, 0, 0}));
    EXPECT_EQ(a[1]["item_s"], 0);  // the selection does not change
    EXPECT_EQ(a[2], false);
    EXPECT_EQ(a[3]["items"], items({8, 0, 0, 0, 0}));
    EXPECT_EQ(a[4], 1);
}

TEST(Stage04, BirdTakesTheGrapesDownAndAStoolThereStaysForGood) {
    playScenario({"BirdTakesTheGrapesDownAndAStoolThereStaysForGood", 4,
                   {road(kBird + "tap %st004_01_146/cl_1\nsel 1\ntap %st004_04_148/cl_1\nsel 0\n"
                         "tap %st004_04_148/cl_2\n"),
                    ask("state", bar({0, 0, 0, 0, 0})),  // the bird used up
                    road("tick 21\n"),
                    ask("get %st004_04_148.frame", 38),
                    road("tick\n"),
                    ask("get %st004_04_148.frame", 39),
                    road("tap %st004_04_148/stand\n"),
                    ask("state", {{"items", {0, 0, 0, 0, 0}}}),  // the spot no longer gives the stool back
                    ask("get r509/st001mc.st004_01_flg", 1),
                    road("tap %st004_04_148/cl_3\n"),
                    ask("get %st004_04_148.frame", 40),
                    ask("state", {{"items", {9, 0, 0, 0, 0}}})}});
}

// --- stage 5 ---------------------------------------------------------------------

TEST(Stage05, ThreeCutsKeepTheAxeAndTheFourthGivesTwoItemsWithOneChime) {
    playScenario({"ThreeCutsKeepTheAxeAndTheFourthGivesTwoItemsWithOneChime", 5,
                   {road(kAxe + "page2\ntap %st005_01_175/cl_1\n"),
                    ask("get %st005_01_175.frame", 1),  // no axe selected
                    road("sel 0\ntap %st005_01_175/cl_1\ntap %st005_01_175/cl_2\ntap %st005_01_175/cl_3\n"),
                    ask("state", bar({10, 0, 0, 0, 0}, 0)),
                    ask("get %st005_01_175.frame", 4),
                    ask("events", kAny),
                    road("tap %st005_01_175/cl_4\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {10, 11, 12, 0, 0}}}),
                    ask("get %st005_01_175.frame", 5)}});
}

TEST(Stage05, SquirrelWaitsForTheLassoAndTheAxeCutsTheRope) {
    playScenario({"SquirrelWaitsForTheLassoAndTheAxeCutsTheRope", 5,
                   {road(kLogOpen + "sel 1\ntap %st005_04_178/cl_1\n"),
                    ask("state", bar({10, 11, 12, 0, 0}, 1)),
                    ask("get %st005_04_178.frame", 1),  // squirrel too early
                    road("sel 2\ntap %st005_04_178/cl_1\n"),
                    ask("get %st005_04_178.frame", 2),
                    road("sel 0\ntap %st005_04_178/cl_2\n"),
                    ask("state", bar({0, 11, 0, 0, 0})),  // the axe used up on the rope
                    ask("get %st005_04_178.frame", 37),
                    road("sel 1\ntap %st005_04_178\n"),
                    ask("get %st005_04_178.frame", 37),  // nothing more to do here
                    ask("state", {{"items", {0, 11, 0, 0, 0}}})}});
}

// --- stage 6 ---------------------------------------------------------------------

TEST(Stage06, PressingTheCritterEmptyHandedFailsWithTheBarStillShown) {
    playScenario({"PressingTheCritterEmptyHandedFailsWithTheBarStillShown", 6,
                   {road(kIceCream + "tick\ntap %st006_chara_189/cl_1\n"),
                    ask("state", {{"items", {14, 0, 0, 0, 0}}, {"moveb_tf", true}}),
                    ask("get %st006_chara_189.frame", 2),
                    ask("get r509/itemframe.visible", true),
                    road("tick 89\n"),
                    ask("state", {{"overlay", nullptr}}),
                    road("tick\n"),
                    ask("state", {{"overlay", {{"class", "GameOver"}}}, {"items", {14, 0, 0, 0, 0}}}),
                    ask("get %st006_chara_189.frame", 3),
                    ask("get %st006_chara_189.item_num", 0)}});
}

TEST(Stage06, TheDogTakesTheIceCreamAndTheOverlayLiesAboveEverything) {
    playScenario({"TheDogTakesTheIceCreamAndTheOverlayLiesAboveEverything", 6,
                   {road(kIceCream + "page2\nsel 0\ntap %st006_01_185/cl_1\n"),
                    ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                    ask("get %st006_01_185.frame", 2),
                    road("tick 89\n"),
                    ask("state", {{"overlay", nullptr}}),
                    road("tick\n"),
                    ask("state", {{"overlay", {{"class", "GameOver"}, {"index", kAboveNext}}}, {"moveb_tf", true}, {"stmc_page", 2}}),  // play was never ended
                    ask("get r509/adbt.index", kAny)}});
}

TEST(Stage06, TheOvenEndsPlayAtOnceBackOnTheCrittersPage) {
    playScenario({"TheOvenEndsPlayAtOnceBackOnTheCrittersPage", 6,
                   {road(kIceCream + "page2\ntap %st006_04_187/cl_1\ntap %st006_04_187/cl_2\n"),
                    ask("get %st006_04_187.frame", 2),
                    road("sel 0\ntap %st006_04_187/cl_2\n"),
                    ask("state", {{"stmc_page", 1}, {"moveb_tf", false}, {"items", {0, 0, 0, 0, 0}}}),
                    ask("get %st006_04_187.frame", 3),
                    ask("get r509/st001mc.x", 0),
                    ask("get r509/st001mc/chara.frame", 2),
                    road("tick 89\n"),
                    ask("state", {{"overlay", nullptr}}),
                    road("tick\n"),
                    ask("state", {{"overlay", {{"class", "GameOver"}, {"index", kBelowNext}}}}),
                    ask("get r509/adbt.index", kAny),
                    ask("get r509/st001mc/chara.frame", 3)}});
}

// --- the full bar ----------------------------------------------------------------

TEST(FullBar, StoolStaysOnItsSpotWhileTheBarIsFull) {
    GameFixture f;
    f.toStage(4);
    f.tick();
    f.tap("r509/st001mc/@st004_02_150/cl_1");
    f.tap("r509/st001mc/@st004_02_150/cl_2");
    f.tap("r509/right_m");
    f.tick(14);
    f.tap("r509/item_mc0");
    f.tap("r509/st001mc/@st004_01_146/cl_1");
    auto& g = f.g();
    for (auto& slot : g.itemh_arr) slot = g.record(1);
    f.takeEvents();
    f.tap("r509/st001mc/@st004_01_146/cl_1");
    EXPECT_TRUE(f.takeEvents().empty());
    EXPECT_EQ(f.at("r509/st001mc")->intVar("st004_02_flg"), 1);
    EXPECT_EQ(f.clipAt("r509/st001mc/@st004_01_146/stand").currentFrame(), 2);
}

}  // namespace
}  // namespace hc::test
