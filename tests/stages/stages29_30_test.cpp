// Stages 29 and 30 played through the headless command line: each scenario is
// its steps and the answers its queries must give. Stage 29: the tank, the
// clam and its trap; stage 30: the three games, the prize choice and the prize.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

using Scenario = StageScenario;

class Stages29To30 : public ::testing::TestWithParam<Scenario> {};

TEST_P(Stages29To30, PlayAsTheirTablesTell) {
    const Scenario& c = GetParam();
    expectAnswers(c.answers, playStage(c.stage, c.steps));
}

// --- stage 29 --------------------------------------------------------------------

const std::string kWater = "tap %st029_508/cl_1\ntap %st029_508/cl_2\n";
const std::string kEgg = "tap %st029_511/cl_1\ntap %st029_511/cl_2\n";
const std::string kRod = "tap %st029_515/cl_1\n";  // on page 2
const std::string kTank = "%st029_514";
const std::string kClam = "%st029_519";
const std::string kCritter = "%st029_517";
// The water in slot 0, the egg in 1, the rod in 2, all three in the tank.
const std::string kFishing = kWater + kEgg + "page2\n" + kRod + "sel 0\ntap " + kTank + "/cl_1\nsel 1\ntap " + kTank +
                             "/cl_2\nsel 2\ntap " + kTank + "/cl_3\n";

INSTANTIATE_TEST_SUITE_P(
    Stage29, Stages29To30,
    ::testing::Values(
        // Fishing the dry tank brings up the fish bone once and leaves the rod in
        // the bar, unselected; a second cast does nothing and keeps the rod selected.
        Scenario{"DryTankGivesTheFishBoneOnce", 29,
                 "page2\n" + kRod + "sel 0\nevents\ntap " + kTank + "/cl_1\nevents\nstate\nget " + kTank +
                     ".fish_flg\nget " + kTank + ".frame\nsel 0\ntap " + kTank + "/cl_1\nevents\nstate\nget " + kTank +
                     ".frame\n",
                 {kAny, itemSounds(1), bar({59, 91, 0, 0, 0}), true, 2, itemSounds(0), bar({59, 91, 0, 0, 0}, 0), 2}},
        // The tank takes the water, then the egg, then the rod, each used up (the
        // egg before the water does nothing and stays selected);
        // the fishing runs frames 6 to 40 and rests on 41, where one press gives
        // the fish and the rod, each into the first empty slot, with one chime.
        Scenario{"TankFillsAndIsFishedInItsOrder", 29,
                 "page2\n" + kRod + "sel 0\ntap " + kTank + "/cl_1\npage1\n" + kWater + kEgg +
                     "page2\nsel 3\ntap " + kTank + "/cl_1\nget " + kTank + ".frame\nstate\nsel 2\ntap " + kTank +
                     "/cl_1\nget " + kTank + ".frame\nsel 3\ntap " + kTank + "/cl_2\nget " + kTank + ".frame\nsel 0\ntap " +
                     kTank + "/cl_3\nstate\nget " + kTank + ".frame\ntick 34\nget " + kTank + ".frame\ntick\nget " + kTank +
                     ".frame\ntick 30\nget " + kTank + ".frame\nevents\ntap " + kTank + "/cl_4\nevents\nstate\nget " + kTank +
                     ".frame\n",
                 {2, bar({59, 91, 5, 90, 0}, 3), 3, 4, bar({0, 91, 0, 0, 0}), 6, 40, 41, 41, kAny, itemSounds(1), bar({83, 91, 59, 0, 0}), 42}},
        // The raw fish in the clam: frames 68 to 117 play, the oyster rests on
        // 118 and is taken with one press.
        Scenario{"ClamTurnsTheRawFishIntoTheOyster", 29,
                 kFishing + "tick 35\ntap " + kTank + "/cl_4\nsel 0\ntap " + kClam + "/cl_1\nstate\nget " + kClam +
                     ".frame\ntick 49\nget " + kClam + ".frame\ntick\nget " + kClam + ".frame\nevents\ntap " + kClam +
                     "/cl_4\nevents\nstate\nget " + kClam + ".frame\n",
                 {bar({0, 59, 0, 0, 0}), 68, 117, 118, kAny, itemSounds(1), bar({95, 59, 0, 0, 0}), 119}},
        // The one water poured into the pool only shows there; the tank then
        // never fills. The egg's run returns the clam to waiting on frame 2.
        Scenario{"WaterAndEggAreWastedOnTheClam", 29,
                 kWater + kEgg + "page2\nget " + kClam + "/water.visible\nsel 0\ntap " + kClam + "/cl_1\nstate\nget " +
                     kClam + ".frame\nget " + kClam + "/water.visible\nsel 1\ntap " + kClam + "/cl_1\nget " + kClam +
                     ".frame\ntick 22\nget " + kClam + ".frame\ntick\nget " + kClam + ".frame\nstate\nget " + kTank +
                     ".frame\nget " + kClam + "/water.visible\n",
                 {false, bar({0, 90, 0, 0, 0}), 2, true, 43, 65, 2, bar({0, 0, 0, 0, 0}), 2, true}},
        // The rod in the clam: its run empties and hides the bar on frame 31, and
        // three seconds later frame 32 lays the failure over everything.
        Scenario{"RodInTheClamEndsPlay", 29,
                 kWater + "page2\n" + kRod + "sel 1\ntap " + kClam + "/cl_1\nget " + kClam + ".frame\ntick 25\nget " + kClam +
                     ".frame\nstate\ntick\nget " + kClam + ".frame\nstate\nget r509/itemframe.visible\ntick 89\nstate\n"
                     "tick\nget " + kClam + ".frame\nstate\nget r509/adbt.index\ntick 90\nget " + kClam + ".frame\nstate\n",
                 {5, 30, {{"items", {5, 0, 0, 0, 0}}, {"moveb_tf", true}}, 31,
                  {{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", false}, {"overlay", nullptr}}, false,
                  {{"overlay", nullptr}}, 32, {{"overlay", {{"class", "GameOver"}, {"frame", 2}, {"index", 14}}}}, 13, 32,
                  {{"overlays", {{{"class", "GameOver"}, {"frame", 11}, {"index", 14}}}}}}},
        // The critter takes nothing with nothing selected; any feed fills in its burrow.
        Scenario{"EveryFeedFillsTheBurrow", 29,
                 kEgg + "tap " + kCritter + "/cl_1\nget " + kCritter + ".frame\nget r509/st001mc/hole1.visible\nsel 0\ntap " +
                     kCritter + "/cl_1\nget " + kCritter + ".frame\nget r509/st001mc/hole1.visible\nstate\n",
                 {1, true, 20, false, bar({0, 0, 0, 0, 0})}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- stage 30 --------------------------------------------------------------------

// A controller from each stand: slots 0, 1 and 2.
const std::string kControllers = "tap %st030_527[0]/cl_1\ntap %st030_527[1]/cl_1\ntap %st030_527[2]/cl_1\n";
const std::string kMc = "r509/st001mc/";
std::string game(int n) { return kMc + "game" + std::to_string(n); }
// Plugs the controller of `slot` into game n.
std::string plug(int n, int slot) { return "sel " + std::to_string(slot) + "\ntap " + game(n) + "/cl_1\n"; }
// From the game's frame 3: both goes, to its frame 24.
std::string playThrough(int n, const char* start = "cl_2") {
    return "tap " + game(n) + "/" + start + "\ntick 9\ntap " + game(n) + "/cl_3\ntick 10\n";
}
// On page 2, game1 finished and game3's controller in (frame 3).
const std::string kReady = kControllers + "page2\n" + plug(1, 0) + playThrough(1) + plug(3, 2);

INSTANTIATE_TEST_SUITE_P(
    Stage30, Stages29To30,
    ::testing::Values(
        // Each game takes one controller; game2 does not start before game1 is
        // finished, and each game rests between its two goes on frame 13.
        Scenario{"Game2WaitsForGame1", 30,
                 kControllers + "page2\n" + plug(2, 1) + "state\nget " + game(2) + ".frame\ntap " + game(2) +
                     "/cl_2\nget " + game(2) + ".frame\n" + plug(1, 0) + "tap " + game(1) + "/cl_2\nget " + game(1) +
                     ".frame\ntick 9\nget " + game(1) + ".frame\ntick 5\nget " + game(1) + ".frame\ntap " + game(1) +
                     "/cl_3\ntick 9\nget " + game(1) + ".game_flg\ntick\nget " + game(1) + ".frame\nget " + game(1) +
                     ".game_flg\nget " + game(2) + ".game_flg\ntap " + game(2) + "/cl_2\nget " + game(2) + ".frame\nstate\n",
                 {bar({92, 0, 92, 0, 0}), 3, 3, 4, 13, 13, false, 24, true, false, 4, bar({0, 0, 92, 0, 0})}},
        // Until game2 is finished each press on game3 turns the choice on, also
        // while game2 is still playing; the prize counter waits on its frame 1.
        Scenario{"Game3ChoiceCyclesUntilGame2IsFinished", 30,
                 kReady + "get " + game(3) + ".item_flg\ntap " + game(3) + "/cl_2\nget " + game(3) + ".frame\nget " +
                     game(3) + ".item_flg\ntap " + game(3) + "/cl_4\nget " + game(3) + ".frame\nget " + game(3) +
                     ".item_flg\ntap " + game(3) + "/cl_5\nget " + game(3) + ".frame\nget " + game(3) + ".item_flg\n" +
                     plug(2, 1) + "tap " + game(2) + "/cl_2\ntick 5\ntap " + game(3) + "/cl_2\nget " + game(3) +
                     ".frame\ntick 4\ntap " + game(2) + "/cl_3\ntick 9\ntap " + game(3) + "/cl_4\nget " + game(3) +
                     ".frame\nget " + game(2) + ".frame\nget " + kMc + "item1.frame\n",
                 {"none", 25, "gumi", 26, "strawberry", 3, "none", 25, 26, 23, 1}},
        // A press on game3's frame 3 once game2 is finished starts it with no
        // prize chosen: the mouse.
        Scenario{"NoChoiceWinsTheMouse", 30,
                 kReady + plug(2, 1) + playThrough(2) + "tap " + game(3) + "/cl_2\nget " + game(3) + ".frame\nget " +
                     game(3) + "/gumi1.visible\nget " + game(3) + "/strawberry1.visible\ntick 9\ntap " + game(3) +
                     "/cl_3\ntick 9\nget " + kMc + "item1.frame\ntick\nget " + game(3) + ".game_flg\nget " + kMc +
                     "item1.frame\npage1\nevents\ntap " + kMc + "item1/cl_1\nevents\nstate\nget " + kMc + "item1.frame\n",
                 {4, false, false, 1, true, 2, kAny, itemSounds(1), bar({44, 0, 0, 0, 0}), 5}},
        // The gummy chosen when game2 finishes: the prize pictures show it from
        // frame 4 on, and the counter offers the mouldy gummy.
        Scenario{"GummyChosenWinsTheMouldyGummy", 30,
                 kReady + "tap " + game(3) + "/cl_2\n" + plug(2, 1) + playThrough(2) + "tap " + game(3) + "/cl_4\nget " +
                     game(3) + ".frame\nget " + game(3) + "/gumi1.visible\nget " + game(3) + "/strawberry1.visible\n" +
                     "tick 9\ntap " + game(3) + "/cl_3\ntick 10\nget " + kMc + "item1.frame\npage1\ntap " + kMc +
                     "item1/cl_2\nstate\n",
                 {4, true, false, 3, bar({75, 0, 0, 0, 0})}},
        // The winning order: the strawberry chosen while game2 still plays on.
        Scenario{"StrawberryChosenWinsTheTastyStrawberry", 30,
                 kReady + "tap " + game(3) + "/cl_2\ntap " + game(3) + "/cl_4\n" + plug(2, 1) + playThrough(2) + "tap " +
                     game(3) + "/cl_5\nget " + game(3) + ".frame\nget " + game(3) + ".item_flg\ntick 5\nget " + game(3) +
                     "/gumi1.visible\nget " + game(3) + "/strawberry1.visible\ntick 4\ntap " + game(3) +
                     "/cl_3\ntick 10\nget " + kMc + "item1.frame\npage1\ntap " + kMc + "item1/cl_3\nstate\n",
                 {4, "strawberry", false, true, 4, bar({74, 0, 0, 0, 0})}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hc::test
