// Stages 20 to 22 played through the headless command line: each scenario is
// its steps and the answers its queries must give.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "stages/kit/rule_object.h"
#include "tests/support/game_fixture.h"
#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

using Scenario = StageScenario;

class Stages20To22 : public ::testing::TestWithParam<Scenario> {};

TEST_P(Stages20To22, PlayAsTheirTablesTell) {
    const Scenario& c = GetParam();
    expectAnswers(c.answers, playStage(c.stage, c.steps));
}

// --- stage 20 --------------------------------------------------------------------

const std::string kExtinguisher = "tap %st020_333/cl_1\ntap %st020_333/cl_2\n";  // slot 0
const std::string kShrimp = "%st020_336";

const json kTimerStopped = {{"seconds", 10.0}, {"running", false}};
const json kTimerRunning = {{"seconds", 10.0}, {"running", true}};

INSTANTIATE_TEST_SUITE_P(
    Stage20, Stages20To22,
    ::testing::Values(
        // The timer starts with the stage's first frame and cooks the shrimp 10 s later.
        Scenario{"ShrimpTurnsRedTenSecondsAfterTheStageStarts", 20,
                 "get " + kShrimp + ".frame\ntick 299\nget " + kShrimp + ".frame\ntick\nget " + kShrimp +
                     ".frame\npage2\nevents\ntap " + kShrimp + "/cl_2\nevents\nstate\nget " + kShrimp +
                     ".frame\nget " + kShrimp + "/fire.visible\n",
                 {2, 2, 3, kAny, itemSounds(1), bar({64, 0, 0, 0, 0}), 4, true}},
        // The extinguisher at any moment before: the chime, the fire gone, the
        // extinguisher used up, and the shrimp blue for good.
        Scenario{"ExtinguisherPutsTheFireOutAndKeepsTheShrimpBlue", 20,
                 kExtinguisher + "get %st020_333.frame\npage2\nsel 0\nevents\ntick 200\ntap " + kShrimp +
                     "/cl_1\nevents\nstate\nget " + kShrimp + "/fire.visible\nget " + kShrimp + ".fire_flg\nget " +
                     kShrimp + ".timer\nwait 20\nget " + kShrimp + ".frame\ntap " + kShrimp + "/cl_1b\nstate\nget " +
                     kShrimp + ".frame\nget " + kShrimp + "/fire.visible\n",
                 {4, kAny, itemSounds(1), bar({0, 0, 0, 0, 0}), false, true, kTimerStopped, 2,
                  bar({63, 0, 0, 0, 0}), 4, false}},
        // Taken from the burning fire, the blue shrimp leaves the timer running to no effect.
        Scenario{"BlueShrimpFromTheBurningFireLeavesTheTimerRunning", 20,
                 "page2\ntap " + kShrimp + "/cl_1b\nstate\nget " + kShrimp + ".frame\nget " + kShrimp +
                     ".timer\nwait 11\nget " + kShrimp + ".frame\nget " + kShrimp + ".timer\nget " + kShrimp +
                     "/fire.visible\n",
                 {bar({63, 0, 0, 0, 0}), 4, kTimerRunning, 4,
                  {{"seconds", 10.0}, {"running", false}}, true}},
        // With nothing selected the fire takes no press.
        Scenario{"FireTakesNothingButTheExtinguisher", 20,
                 "page2\nevents\ntap " + kShrimp + "/cl_1\nevents\nget " + kShrimp + "/fire.visible\nget " +
                     kShrimp + ".timer\n",
                 {kAny, itemSounds(0), true, kTimerRunning}},
        // Once cooked, the fire's place takes the extinguisher no more: it stays selected.
        Scenario{"CookedShrimpLeavesTheExtinguisherUnused", 20,
                 kExtinguisher + "page2\nsel 0\nwait 10\nget " + kShrimp + ".frame\nevents\ntap 166 300\nevents\nstate\n"
                                 "get " + kShrimp + ".frame\nget " + kShrimp + "/fire.visible\n",
                 {3, kAny, itemSounds(0), bar({62, 0, 0, 0, 0}, 0), 3, true}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- stage 21 --------------------------------------------------------------------

const std::string kMelons = "tap %st021_360/cl_1\ntap %st021_360/cl_2\n";  // leaf 0, big watermelon 1
const std::string kMole = "%st021_357";
const std::string kStump = "r509/st001mc/kirikabu";

INSTANTIATE_TEST_SUITE_P(
    Stage21, Stages20To22,
    ::testing::Values(
        // The leaf starts the walk as nothing would, and stays selected; the
        // view turns on frame 14 and the mole stands at the stump on frame 34.
        Scenario{"MoleWalksToTheStumpAndTheViewFollows", 21,
                 kMelons + "sel 0\ntap " + kMole + "/cl_1\nget " + kMole + ".frame\nstate\ntick 10\nstate\ntick\n"
                           "state\ntick 19\nget r509/st001mc.st021_01_flg\nget " + kStump + "/chara1.visible\ntick\n"
                           "get " + kMole + ".frame\nget r509/st001mc.st021_01_flg\nget " + kStump +
                     "/chara1.visible\ntick\nget " + kMole + ".frame\ntick 60\nget " + kMole + ".frame\n",
                 {3, {{"items", {93, 65, 0, 0, 0}}, {"item_s", 0}, {"stmc_page", 1}}, {{"stmc_page", 1}},
                  {{"stmc_page", 2}}, false, false, 34, true, true, 35, 35}},
        // Before the mole is there the stump takes nothing; from frame 34 on it
        // takes the big watermelon, cuts it and gives the slices.
        Scenario{"StumpCutsTheWatermelonOnlyOnceTheMoleStandsThere", 21,
                 kMelons + "sel 1\npage2\ntap " + kStump + "/cl_1\nget " + kStump + ".frame\nstate\npage1\nsel 0\n"
                           "tap " + kMole + "/cl_1\ntick 29\nsel 1\nget " + kMole + ".frame\nevents\ntap " + kStump +
                     "/cl_1\nevents\nget " + kStump + ".frame\nstate\ntick\ntap " + kStump + "/cl_1\nstate\nget " +
                     kStump + ".frame\ntick 4\nget " + kStump + ".frame\ntick\nget " + kStump + ".frame\ntap " + kStump +
                     "/cl_2\nstate\nget " + kStump + ".frame\n",
                 {2, bar({93, 65, 0, 0, 0}, 1), 33, kAny, itemSounds(0), 2, bar({93, 65, 0, 0, 0}, 1),
                  bar({93, 0, 0, 0, 0}), 3, 7, 8, bar({93, 66, 0, 0, 0}), 9}},
        // Given the whole watermelon the mole keeps it: no walk, no turn, and
        // nothing left to cut.
        Scenario{"MoleKeepsTheWholeWatermelon", 21,
                 kMelons + "sel 1\ntap " + kMole + "/cl_1\nstate\nget " + kMole + ".frame\ntick 60\nstate\nget " +
                     kMole + ".frame\nget r509/st001mc.st021_01_flg\nget " + kStump + "/chara1.visible\n",
                 {bar({93, 0, 0, 0, 0}), 46, {{"stmc_page", 1}}, 46, false, false}},
        // The whole watermelon: 3 s of reaction frame 14, then the ground
        // cracks (sent to frame 3 by the timer, it shows frame 4 on that same
        // display frame), and only its frame 43 brings the failure overlay, as
        // the topmost child right above the ad button, the bar hidden all along.
        Scenario{"WholeWatermelonCracksTheGroundBeforeTheOverlay", 21,
                 kMelons + "sel 1\ntap %st021_362/cl_1\nstate\nget %st021_362.frame\ntick 89\nget %st021_362.frame\n"
                           "get r509/st001mc/crack1.frame\ntick\nget %st021_362.frame\nget r509/st001mc/crack1.frame\n"
                           "tick 38\nget r509/st001mc/crack1.frame\nstate\ntick\nget r509/st001mc/crack1.frame\nstate\n"
                           "get r509/adbt.index\ntick 60\nget %st021_362.frame\nget r509/st001mc/crack1.frame\n",
                 {{{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", false}, {"overlay", nullptr}}, 14, 14, 2, 15,
                  4, 42, {{"overlay", nullptr}, {"moveb_tf", false}}, 43,
                  {{"overlay", {{"class", "GameOver"}, {"frame", 1}, {"index", 14}}}, {"moveb_tf", false}}, 13, 15,
                  43}},
        // A retry after the mole went to the stump starts from the burrow again:
        // the flag false, the figure at the stump hidden, the patch full.
        Scenario{"RetryStartsTheStageAfresh", 21,
                 "tap %st021_360/cl_1\ntap " + kMole + "/cl_1\ntick 40\nget r509/st001mc.st021_01_flg\npage1\nsel 0\n"
                 "tap %st021_362/cl_1\nwait 7\ntap r509/@GameOver/retry_cl\ntick 3\nstate\nget r509/st001mc.st021_01_flg\n"
                 "get " + kStump + "/chara1.visible\nget " + kMole + ".frame\nget %st021_360.frame\n",
                 {true, {{"stage_num", 21}, {"items", {0, 0, 0, 0, 0}}, {"stmc_page", 1}, {"moveb_tf", true}, {"overlay", nullptr}},
                  false, false, 2, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- stage 22 --------------------------------------------------------------------

const std::string kHammer = "tap %st022_365/cl_1\ntap %st022_365/cl_2\n";               // slot 0
const std::string kRough = kHammer + "page2\nsel 0\ntap %st022_367/cl_1\n";              // slot 1, page 2
const std::string kPolished = kRough + "sel 1\ntap %st022_368/cl_1\ntick 16\ntap %st022_368/cl_2\n";  // slot 1
const std::string kTrader = "%st022_375";
const std::string kCracker = "%st022_377";

INSTANTIATE_TEST_SUITE_P(
    Stage22, Stages20To22,
    ::testing::Values(
        // The hammer stays in the bar, deselected, and the rock gives its stone.
        Scenario{"PickHammerSplitsTheRockAndStays", 22,
                 kHammer + "page2\ntap %st022_367/cl_1\nget %st022_367.frame\nsel 0\nevents\ntap %st022_367/cl_1\n"
                           "events\nstate\nget %st022_367.frame\n",
                 {2, kAny, itemSounds(1), bar({57, 67, 0, 0, 0}), 3}},
        // The squirrel hands the rough diamond back after its refusal, every
        // time, and the bench still polishes it afterwards.
        Scenario{"TraderHandsTheRoughDiamondBackAndItCanStillBePolished", 22,
                 kRough + "page1\nsel 0\ntap " + kTrader + "/cl_1\nget " + kTrader + ".frame\nstate\nsel 1\ntap " +
                     kTrader + "/cl_1\nstate\nget " + kTrader + ".frame\ntick 31\nget " + kTrader + ".frame\ntick\nget " +
                     kTrader + ".frame\ntap " + kTrader + "/cl_3\nstate\nget " + kTrader + ".frame\nsel 1\ntap " + kTrader +
                     "/cl_1\ntick 32\ntap " + kTrader + "/cl_3\nget " + kTrader + ".frame\npage2\nsel 1\ntap %st022_368/cl_1\n"
                     "state\ntick 15\nget %st022_368.frame\ntick\nget %st022_368.frame\ntap %st022_368/cl_2\nstate\n"
                     "get %st022_368.frame\n",
                 {2, bar({57, 67, 0, 0, 0}, 0), bar({57, 0, 0, 0, 0}), 41, 72, 73, bar({57, 67, 0, 0, 0}), 2, 2,
                  bar({57, 0, 0, 0, 0}), 18, 19, bar({57, 68, 0, 0, 0}), 20}},
        // The whole chain: the polished diamond buys the nut, the cracker opens it.
        Scenario{"PolishedDiamondBuysTheNutAndTheCrackerOpensIt", 22,
                 kPolished + "page1\nsel 1\ntap " + kTrader + "/cl_1\nstate\ntick 35\nget " + kTrader + ".frame\ntick\n"
                             "get " + kTrader + ".frame\ntap " + kTrader + "/cl_2\nstate\nget " + kTrader + ".frame\npage2\n"
                             "sel 1\ntap " + kCracker + "/cl_1\nstate\ntick 35\nget " + kCracker + ".frame\ntick\nget " +
                     kCracker + ".frame\ntap " + kCracker + "/cl_2\nstate\nget " + kCracker + ".frame\n",
                 {bar({57, 0, 0, 0, 0}), 38, 39, bar({57, 69, 0, 0, 0}), 40, bar({57, 0, 0, 0, 0}), 38, 39,
                  bar({57, 70, 0, 0, 0}), 40}},
        // A diamond in the cracker is crushed for nothing, and it waits again.
        Scenario{"CrackerCrushesTheRoughDiamondAndWaitsAgain", 22,
                 kRough + "sel 1\ntap " + kCracker + "/cl_1\nstate\nget " + kCracker + ".frame\nevents\ntick 35\nget " +
                     kCracker + ".frame\ntick\nget " + kCracker + ".frame\nevents\nstate\n",
                 {bar({57, 0, 0, 0, 0}), 41, kAny, 76, 2, itemSounds(0), bar({57, 0, 0, 0, 0})}},
        Scenario{"CrackerCrushesThePolishedDiamondAndWaitsAgain", 22,
                 kPolished + "sel 1\ntap " + kCracker + "/cl_1\nstate\nget " + kCracker + ".frame\ntick 36\nget " +
                     kCracker + ".frame\ntick\nget " + kCracker + ".frame\nstate\n",
                 {bar({57, 0, 0, 0, 0}), 78, 114, 2, bar({57, 0, 0, 0, 0})}},
        // What the stall, the bench and the cracker do not take leaves them waiting and the selection as it was.
        Scenario{"UntestedItemsChangeNothing", 22,
                 kHammer + "sel 0\ntap " + kTrader + "/cl_1\npage2\ntap %st022_368/cl_1\ntap " + kCracker +
                     "/cl_1\nstate\nget " + kTrader + ".frame\nget %st022_368.frame\nget " + kCracker + ".frame\n",
                 {bar({57, 0, 0, 0, 0}, 0), 2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

// With a diamond crushed the nut cannot be had in play any more, but the
// cracker waits on the same frame as before, and takes a nut there.
TEST(Stage22Cracker, AfterADiamondItStillCracksTheNut) {
    GameFixture f;
    f.toStage(22);
    f.tick();
    auto& g = f.g();
    auto& cracker = f.clipAt("r509/st001mc/@st022_377");
    g.itemh_arr[0] = g.record(67);
    g.item_s = 0;
    f.tap("r509/right_m");
    f.tick(14);
    f.tap("r509/st001mc/@st022_377/cl_1");
    f.tick(36);
    ASSERT_EQ(cracker.currentFrame(), 2);
    g.itemh_arr[0] = g.record(69);
    g.item_s = 0;
    f.tap("r509/st001mc/@st022_377/cl_1");
    EXPECT_EQ(cracker.currentFrame(), 3);
    f.tick(36);
    f.tap("r509/st001mc/@st022_377/cl_2");
    EXPECT_EQ(cracker.currentFrame(), 40);
    EXPECT_EQ(g.itemh_arr[0]->id, 70);
}

// The star's size: redrawn at each tenth frame; a draw of 0 or 1 keeps the
// size and plays again from frame 1, a larger one sets a fifth of it per
// step and runs the second twinkle.
TEST(Stage20Star, TwinklesAtADrawnSizeAndKeepsItOnASmallDraw) {
    GameFixture f;
    f.toStage(20);
    auto& star = f.clipAt("r509/st001mc/@st020_340");
    std::set<int> drawn;
    double scale = star.scaleX;
    EXPECT_EQ(scale, 1.0);  // the first run at its placed size
    for (int i = 0; i < 4000; ++i) {
        const int before = star.currentFrame();
        f.tick();
        if (before != 9) {
            EXPECT_EQ(star.scaleX, scale) << "the size changes only at the draw";
            continue;
        }
        const int num = star.intVar("num");
        drawn.insert(num);
        if (num < 2) {
            EXPECT_EQ(star.currentFrame(), 1);
        } else {
            EXPECT_EQ(star.currentFrame(), 11);
            scale = 0.2 * num;
        }
        EXPECT_DOUBLE_EQ(star.scaleX, scale);
        EXPECT_DOUBLE_EQ(star.scaleY, scale);
        EXPECT_TRUE(star.playing());
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace hc::test
