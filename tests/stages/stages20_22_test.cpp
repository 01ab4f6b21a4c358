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

class Stages20To22 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages20To22, PlayAsTheirTablesTell) {
    playScenario(GetParam());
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
        StageScenario{"ShrimpTurnsRedTenSecondsAfterTheStageStarts", 20,
                      {ask("get " + kShrimp + ".frame", 2),
                       road("tick 299\n"),
                       ask("get " + kShrimp + ".frame", 2),
                       road("tick\n"),
                       ask("get " + kShrimp + ".frame", 3),
                       road("page2\n"),
                       ask("events", kAny),
                       road("tap " + kShrimp + "/cl_2\n"),
                       ask("events", itemSounds(1)),
                       ask("state", bar({64, 0, 0, 0, 0})),
                       ask("get " + kShrimp + ".frame", 4),
                       ask("get " + kShrimp + "/fire.visible", true)}},
        // The extinguisher at any moment before: the chime, the fire gone, the
        // extinguisher used up, and the shrimp blue for good.
        StageScenario{"ExtinguisherPutsTheFireOutAndKeepsTheShrimpBlue", 20,
                      {road(kExtinguisher),
                       ask("get %st020_333.frame", 4),
                       road("page2\nsel 0\n"),
                       ask("events", kAny),
                       road("tick 200\ntap " + kShrimp + "/cl_1\n"),
                       ask("events", itemSounds(1)),
                       ask("state", bar({0, 0, 0, 0, 0})),
                       ask("get " + kShrimp + "/fire.visible", false),
                       ask("get " + kShrimp + ".fire_flg", true),
                       ask("get " + kShrimp + ".timer", kTimerStopped),
                       road("wait 20\n"),
                       ask("get " + kShrimp + ".frame", 2),
                       road("tap " + kShrimp + "/cl_1b\n"),
                       ask("state", bar({63, 0, 0, 0, 0})),
                       ask("get " + kShrimp + ".frame", 4),
                       ask("get " + kShrimp + "/fire.visible", false)}},
        // Taken from the burning fire, the blue shrimp leaves the timer running to no effect.
        StageScenario{"BlueShrimpFromTheBurningFireLeavesTheTimerRunning", 20,
                      {road("page2\ntap " + kShrimp + "/cl_1b\n"),
                       ask("state", bar({63, 0, 0, 0, 0})),
                       ask("get " + kShrimp + ".frame", 4),
                       ask("get " + kShrimp + ".timer", kTimerRunning),
                       road("wait 11\n"),
                       ask("get " + kShrimp + ".frame", 4),
                       ask("get " + kShrimp + ".timer", {{"seconds", 10.0}, {"running", false}}),
                       ask("get " + kShrimp + "/fire.visible", true)}},
        // With nothing selected the fire takes no press.
        StageScenario{"FireTakesNothingButTheExtinguisher", 20,
                      {road("page2\n"),
                       ask("events", kAny),
                       road("tap " + kShrimp + "/cl_1\n"),
                       ask("events", itemSounds(0)),
                       ask("get " + kShrimp + "/fire.visible", true),
                       ask("get " + kShrimp + ".timer", kTimerRunning)}},
        // Once cooked, the fire's place takes the extinguisher no more: it stays selected.
        StageScenario{"CookedShrimpLeavesTheExtinguisherUnused", 20,
                      {road(kExtinguisher + "page2\nsel 0\nwait 10\n"),
                       ask("get " + kShrimp + ".frame", 3),
                       ask("events", kAny),
                       road("tap 166 300\n"),
                       ask("events", itemSounds(0)),
                       ask("state", bar({62, 0, 0, 0, 0}, 0)),
                       ask("get " + kShrimp + ".frame", 3),
                       ask("get " + kShrimp + "/fire.visible", true)}}),
    scenarioName);

// --- stage 21 --------------------------------------------------------------------

const std::string kMelons = "tap %st021_360/cl_1\ntap %st021_360/cl_2\n";  // leaf 0, big watermelon 1
const std::string kMole = "%st021_357";
const std::string kStump = "r509/st001mc/kirikabu";

INSTANTIATE_TEST_SUITE_P(
    Stage21, Stages20To22,
    ::testing::Values(
        // The leaf starts the walk as nothing would, and stays selected; the
        // view turns on frame 14 and the mole stands at the stump on frame 34.
        StageScenario{"MoleWalksToTheStumpAndTheViewFollows", 21,
                      {road(kMelons + "sel 0\ntap " + kMole + "/cl_1\n"),
                       ask("get " + kMole + ".frame", 3),
                       ask("state", {{"items", {93, 65, 0, 0, 0}}, {"item_s", 0}, {"stmc_page", 1}}),
                       road("tick 10\n"),
                       ask("state", {{"stmc_page", 1}}),
                       road("tick\n"),
                       ask("state", {{"stmc_page", 2}}),
                       road("tick 19\n"),
                       ask("get r509/st001mc.st021_01_flg", false),
                       ask("get " + kStump + "/chara1.visible", false),
                       road("tick\n"),
                       ask("get " + kMole + ".frame", 34),
                       ask("get r509/st001mc.st021_01_flg", true),
                       ask("get " + kStump + "/chara1.visible", true),
                       road("tick\n"),
                       ask("get " + kMole + ".frame", 35),
                       road("tick 60\n"),
                       ask("get " + kMole + ".frame", 35)}},
        // Before the mole is there the stump takes nothing; from frame 34 on it
        // takes the big watermelon, cuts it and gives the slices.
        StageScenario{"StumpCutsTheWatermelonOnlyOnceTheMoleStandsThere", 21,
                      {road(kMelons + "sel 1\npage2\ntap " + kStump + "/cl_1\n"),
                       ask("get " + kStump + ".frame", 2),
                       ask("state", bar({93, 65, 0, 0, 0}, 1)),
                       road("page1\nsel 0\ntap " + kMole + "/cl_1\ntick 29\nsel 1\n"),
                       ask("get " + kMole + ".frame", 33),
                       ask("events", kAny),
                       road("tap " + kStump + "/cl_1\n"),
                       ask("events", itemSounds(0)),
                       ask("get " + kStump + ".frame", 2),
                       ask("state", bar({93, 65, 0, 0, 0}, 1)),
                       road("tick\ntap " + kStump + "/cl_1\n"),
                       ask("state", bar({93, 0, 0, 0, 0})),
                       ask("get " + kStump + ".frame", 3),
                       road("tick 4\n"),
                       ask("get " + kStump + ".frame", 7),
                       road("tick\n"),
                       ask("get " + kStump + ".frame", 8),
                       road("tap " + kStump + "/cl_2\n"),
                       ask("state", bar({93, 66, 0, 0, 0})),
                       ask("get " + kStump + ".frame", 9)}},
        // Given the whole watermelon the mole keeps it: no walk, no turn, and
        // nothing left to cut.
        StageScenario{"MoleKeepsTheWholeWatermelon", 21,
                      {road(kMelons + "sel 1\ntap " + kMole + "/cl_1\n"),
                       ask("state", bar({93, 0, 0, 0, 0})),
                       ask("get " + kMole + ".frame", 46),
                       road("tick 60\n"),
                       ask("state", {{"stmc_page", 1}}),
                       ask("get " + kMole + ".frame", 46),
                       ask("get r509/st001mc.st021_01_flg", false),
                       ask("get " + kStump + "/chara1.visible", false)}},
        // The whole watermelon: 3 s of reaction frame 14, then the ground
        // cracks (sent to frame 3 by the timer, it shows frame 4 on that same
        // display frame), and only its frame 43 brings the failure overlay, as
        // the topmost child right above the ad button, the bar hidden all along.
        StageScenario{"WholeWatermelonCracksTheGroundBeforeTheOverlay", 21,
                      {road(kMelons + "sel 1\ntap %st021_362/cl_1\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", false}, {"overlay", nullptr}}),
                       ask("get %st021_362.frame", 14),
                       road("tick 89\n"),
                       ask("get %st021_362.frame", 14),
                       ask("get r509/st001mc/crack1.frame", 2),
                       road("tick\n"),
                       ask("get %st021_362.frame", 15),
                       ask("get r509/st001mc/crack1.frame", 4),
                       road("tick 38\n"),
                       ask("get r509/st001mc/crack1.frame", 42),
                       ask("state", {{"overlay", nullptr}, {"moveb_tf", false}}),
                       road("tick\n"),
                       ask("get r509/st001mc/crack1.frame", 43),
                       ask("state", {{"overlay", {{"class", "GameOver"}, {"frame", 1}, {"index", 14}}}, {"moveb_tf", false}}),
                       ask("get r509/adbt.index", 13),
                       road("tick 60\n"),
                       ask("get %st021_362.frame", 15),
                       ask("get r509/st001mc/crack1.frame", 43)}},
        // A retry after the mole went to the stump starts from the burrow again:
        // the flag false, the figure at the stump hidden, the patch full.
        StageScenario{"RetryStartsTheStageAfresh", 21,
                      {road("tap %st021_360/cl_1\ntap " + kMole + "/cl_1\ntick 40\n"),
                       ask("get r509/st001mc.st021_01_flg", true),
                       road("page1\nsel 0\ntap %st021_362/cl_1\nwait 7\ntap r509/@GameOver/retry_cl\ntick 3\n"),
                       ask("state", {{"stage_num", 21}, {"items", {0, 0, 0, 0, 0}}, {"stmc_page", 1}, {"moveb_tf", true}, {"overlay", nullptr}}),
                       ask("get r509/st001mc.st021_01_flg", false),
                       ask("get " + kStump + "/chara1.visible", false),
                       ask("get " + kMole + ".frame", 2),
                       ask("get %st021_360.frame", 2)}}),
    scenarioName);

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
        StageScenario{"PickHammerSplitsTheRockAndStays", 22,
                      {road(kHammer + "page2\ntap %st022_367/cl_1\n"),
                       ask("get %st022_367.frame", 2),
                       road("sel 0\n"),
                       ask("events", kAny),
                       road("tap %st022_367/cl_1\n"),
                       ask("events", itemSounds(1)),
                       ask("state", bar({57, 67, 0, 0, 0})),
                       ask("get %st022_367.frame", 3)}},
        // The squirrel hands the rough diamond back after its refusal, every
        // time, and the bench still polishes it afterwards.
        StageScenario{"TraderHandsTheRoughDiamondBackAndItCanStillBePolished", 22,
                      {road(kRough + "page1\nsel 0\ntap " + kTrader + "/cl_1\n"),
                       ask("get " + kTrader + ".frame", 2),
                       ask("state", bar({57, 67, 0, 0, 0}, 0)),
                       road("sel 1\ntap " + kTrader + "/cl_1\n"),
                       ask("state", bar({57, 0, 0, 0, 0})),
                       ask("get " + kTrader + ".frame", 41),
                       road("tick 31\n"),
                       ask("get " + kTrader + ".frame", 72),
                       road("tick\n"),
                       ask("get " + kTrader + ".frame", 73),
                       road("tap " + kTrader + "/cl_3\n"),
                       ask("state", bar({57, 67, 0, 0, 0})),
                       ask("get " + kTrader + ".frame", 2),
                       road("sel 1\ntap " + kTrader + "/cl_1\ntick 32\ntap " + kTrader + "/cl_3\n"),
                       ask("get " + kTrader + ".frame", 2),
                       road("page2\nsel 1\ntap %st022_368/cl_1\n"),
                       ask("state", bar({57, 0, 0, 0, 0})),
                       road("tick 15\n"),
                       ask("get %st022_368.frame", 18),
                       road("tick\n"),
                       ask("get %st022_368.frame", 19),
                       road("tap %st022_368/cl_2\n"),
                       ask("state", bar({57, 68, 0, 0, 0})),
                       ask("get %st022_368.frame", 20)}},
        // The whole chain: the polished diamond buys the nut, the cracker opens it.
        StageScenario{"PolishedDiamondBuysTheNutAndTheCrackerOpensIt", 22,
                      {road(kPolished + "page1\nsel 1\ntap " + kTrader + "/cl_1\n"),
                       ask("state", bar({57, 0, 0, 0, 0})),
                       road("tick 35\n"),
                       ask("get " + kTrader + ".frame", 38),
                       road("tick\n"),
                       ask("get " + kTrader + ".frame", 39),
                       road("tap " + kTrader + "/cl_2\n"),
                       ask("state", bar({57, 69, 0, 0, 0})),
                       ask("get " + kTrader + ".frame", 40),
                       road("page2\nsel 1\ntap " + kCracker + "/cl_1\n"),
                       ask("state", bar({57, 0, 0, 0, 0})),
                       road("tick 35\n"),
                       ask("get " + kCracker + ".frame", 38),
                       road("tick\n"),
                       ask("get " + kCracker + ".frame", 39),
                       road("tap " + kCracker + "/cl_2\n"),
                       ask("state", bar({57, 70, 0, 0, 0})),
                       ask("get " + kCracker + ".frame", 40)}},
        // A diamond in the cracker is crushed for nothing, and it waits again.
        StageScenario{"CrackerCrushesTheRoughDiamondAndWaitsAgain", 22,
                      {road(kRough + "sel 1\ntap " + kCracker + "/cl_1\n"),
                       ask("state", bar({57, 0, 0, 0, 0})),
                       ask("get " + kCracker + ".frame", 41),
                       ask("events", kAny),
                       road("tick 35\n"),
                       ask("get " + kCracker + ".frame", 76),
                       road("tick\n"),
                       ask("get " + kCracker + ".frame", 2),
                       ask("events", itemSounds(0)),
                       ask("state", bar({57, 0, 0, 0, 0}))}},
        StageScenario{"CrackerCrushesThePolishedDiamondAndWaitsAgain", 22,
                      {road(kPolished + "sel 1\ntap " + kCracker + "/cl_1\n"),
                       ask("state", bar({57, 0, 0, 0, 0})),
                       ask("get " + kCracker + ".frame", 78),
                       road("tick 36\n"),
                       ask("get " + kCracker + ".frame", 114),
                       road("tick\n"),
                       ask("get " + kCracker + ".frame", 2),
                       ask("state", bar({57, 0, 0, 0, 0}))}},
        // What the stall, the bench and the cracker do not take leaves them waiting and the selection as it was.
        StageScenario{"UntestedItemsChangeNothing", 22,
                      {road(kHammer + "sel 0\ntap " + kTrader + "/cl_1\npage2\ntap %st022_368/cl_1\ntap " + kCracker + "/cl_1\n"),
                       ask("state", bar({57, 0, 0, 0, 0}, 0)),
                       ask("get " + kTrader + ".frame", 2),
                       ask("get %st022_368.frame", 2),
                       ask("get " + kCracker + ".frame", 2)}}),
    scenarioName);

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
