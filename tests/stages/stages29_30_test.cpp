// Stages 29 and 30 played through the headless command line: each scenario is
// its steps and the answers its queries must give. Stage 29: the tank, the
// clam and its trap; stage 30: the three games, the prize choice and the prize.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

class Stages29To30 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages29To30, PlayAsTheirTablesTell) {
    playScenario(GetParam());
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
        StageScenario{"DryTankGivesTheFishBoneOnce", 29,
                      {road("page2\n" + kRod + "sel 0\n"),
                       ask("events", kAny),
                       road("tap " + kTank + "/cl_1\n"),
                       ask("events", itemSounds(1)),
                       ask("state", bar({59, 91, 0, 0, 0})),
                       ask("get " + kTank + ".fish_flg", true),
                       ask("get " + kTank + ".frame", 2),
                       road("sel 0\ntap " + kTank + "/cl_1\n"),
                       ask("events", itemSounds(0)),
                       ask("state", bar({59, 91, 0, 0, 0}, 0)),
                       ask("get " + kTank + ".frame", 2)}},
        // The tank takes the water, then the egg, then the rod, each used up (the
        // egg before the water does nothing and stays selected);
        // the fishing runs frames 6 to 40 and rests on 41, where one press gives
        // the fish and the rod, each into the first empty slot, with one chime.
        StageScenario{"TankFillsAndIsFishedInItsOrder", 29,
                      {road("page2\n" + kRod + "sel 0\ntap " + kTank + "/cl_1\npage1\n" + kWater + kEgg + "page2\nsel 3\ntap " + kTank + "/cl_1\n"),
                       ask("get " + kTank + ".frame", 2),
                       ask("state", bar({59, 91, 5, 90, 0}, 3)),
                       road("sel 2\ntap " + kTank + "/cl_1\n"),
                       ask("get " + kTank + ".frame", 3),
                       road("sel 3\ntap " + kTank + "/cl_2\n"),
                       ask("get " + kTank + ".frame", 4),
                       road("sel 0\ntap " + kTank + "/cl_3\n"),
                       ask("state", bar({0, 91, 0, 0, 0})),
                       ask("get " + kTank + ".frame", 6),
                       road("tick 34\n"),
                       ask("get " + kTank + ".frame", 40),
                       road("tick\n"),
                       ask("get " + kTank + ".frame", 41),
                       road("tick 30\n"),
                       ask("get " + kTank + ".frame", 41),
                       ask("events", kAny),
                       road("tap " + kTank + "/cl_4\n"),
                       ask("events", itemSounds(1)),
                       ask("state", bar({83, 91, 59, 0, 0})),
                       ask("get " + kTank + ".frame", 42)}},
        // The raw fish in the clam: frames 68 to 117 play, the oyster rests on
        // 118 and is taken with one press.
        StageScenario{"ClamTurnsTheRawFishIntoTheOyster", 29,
                      {road(kFishing + "tick 35\ntap " + kTank + "/cl_4\nsel 0\ntap " + kClam + "/cl_1\n"),
                       ask("state", bar({0, 59, 0, 0, 0})),
                       ask("get " + kClam + ".frame", 68),
                       road("tick 49\n"),
                       ask("get " + kClam + ".frame", 117),
                       road("tick\n"),
                       ask("get " + kClam + ".frame", 118),
                       ask("events", kAny),
                       road("tap " + kClam + "/cl_4\n"),
                       ask("events", itemSounds(1)),
                       ask("state", bar({95, 59, 0, 0, 0})),
                       ask("get " + kClam + ".frame", 119)}},
        // The one water poured into the pool only shows there; the tank then
        // never fills. The egg's run returns the clam to waiting on frame 2.
        StageScenario{"WaterAndEggAreWastedOnTheClam", 29,
                      {road(kWater + kEgg + "page2\n"),
                       ask("get " + kClam + "/water.visible", false),
                       road("sel 0\ntap " + kClam + "/cl_1\n"),
                       ask("state", bar({0, 90, 0, 0, 0})),
                       ask("get " + kClam + ".frame", 2),
                       ask("get " + kClam + "/water.visible", true),
                       road("sel 1\ntap " + kClam + "/cl_1\n"),
                       ask("get " + kClam + ".frame", 43),
                       road("tick 22\n"),
                       ask("get " + kClam + ".frame", 65),
                       road("tick\n"),
                       ask("get " + kClam + ".frame", 2),
                       ask("state", bar({0, 0, 0, 0, 0})),
                       ask("get " + kTank + ".frame", 2),
                       ask("get " + kClam + "/water.visible", true)}},
        // The rod in the clam: its run empties and hides the bar on frame 31, and
        // three seconds later frame 32 lays the failure over everything.
        StageScenario{"RodInTheClamEndsPlay", 29,
                      {road(kWater + "page2\n" + kRod + "sel 1\ntap " + kClam + "/cl_1\n"),
                       ask("get " + kClam + ".frame", 5),
                       road("tick 25\n"),
                       ask("get " + kClam + ".frame", 30),
                       ask("state", {{"items", {5, 0, 0, 0, 0}}, {"moveb_tf", true}}),
                       road("tick\n"),
                       ask("get " + kClam + ".frame", 31),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", false}, {"overlay", nullptr}}),
                       ask("get r509/itemframe.visible", false),
                       road("tick 89\n"),
                       ask("state", {{"overlay", nullptr}}),
                       road("tick\n"),
                       ask("get " + kClam + ".frame", 32),
                       ask("state", {{"overlay", {{"class", "GameOver"}, {"frame", 2}, {"index", 14}}}}),
                       ask("get r509/adbt.index", 13),
                       road("tick 90\n"),
                       ask("get " + kClam + ".frame", 32),
                       ask("state", {{"overlays", {{{"class", "GameOver"}, {"frame", 11}, {"index", 14}}}}})}},
        // The critter takes nothing with nothing selected; any feed fills in its burrow.
        StageScenario{"EveryFeedFillsTheBurrow", 29,
                      {road(kEgg + "tap " + kCritter + "/cl_1\n"),
                       ask("get " + kCritter + ".frame", 1),
                       ask("get r509/st001mc/hole1.visible", true),
                       road("sel 0\ntap " + kCritter + "/cl_1\n"),
                       ask("get " + kCritter + ".frame", 20),
                       ask("get r509/st001mc/hole1.visible", false),
                       ask("state", bar({0, 0, 0, 0, 0}))}}),
    scenarioName);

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
        StageScenario{"Game2WaitsForGame1", 30,
                      {road(kControllers + "page2\n" + plug(2, 1)),
                       ask("state", bar({92, 0, 92, 0, 0})),
                       ask("get " + game(2) + ".frame", 3),
                       road("tap " + game(2) + "/cl_2\n"),
                       ask("get " + game(2) + ".frame", 3),
                       road(plug(1, 0) + "tap " + game(1) + "/cl_2\n"),
                       ask("get " + game(1) + ".frame", 4),
                       road("tick 9\n"),
                       ask("get " + game(1) + ".frame", 13),
                       road("tick 5\n"),
                       ask("get " + game(1) + ".frame", 13),
                       road("tap " + game(1) + "/cl_3\ntick 9\n"),
                       ask("get " + game(1) + ".game_flg", false),
                       road("tick\n"),
                       ask("get " + game(1) + ".frame", 24),
                       ask("get " + game(1) + ".game_flg", true),
                       ask("get " + game(2) + ".game_flg", false),
                       road("tap " + game(2) + "/cl_2\n"),
                       ask("get " + game(2) + ".frame", 4),
                       ask("state", bar({0, 0, 92, 0, 0}))}},
        // Until game2 is finished each press on game3 turns the choice on, also
        // while game2 is still playing; the prize counter waits on its frame 1.
        StageScenario{"Game3ChoiceCyclesUntilGame2IsFinished", 30,
                      {road(kReady),
                       ask("get " + game(3) + ".item_flg", "none"),
                       road("tap " + game(3) + "/cl_2\n"),
                       ask("get " + game(3) + ".frame", 25),
                       ask("get " + game(3) + ".item_flg", "gumi"),
                       road("tap " + game(3) + "/cl_4\n"),
                       ask("get " + game(3) + ".frame", 26),
                       ask("get " + game(3) + ".item_flg", "strawberry"),
                       road("tap " + game(3) + "/cl_5\n"),
                       ask("get " + game(3) + ".frame", 3),
                       ask("get " + game(3) + ".item_flg", "none"),
                       road(plug(2, 1) + "tap " + game(2) + "/cl_2\ntick 5\ntap " + game(3) + "/cl_2\n"),
                       ask("get " + game(3) + ".frame", 25),
                       road("tick 4\ntap " + game(2) + "/cl_3\ntick 9\ntap " + game(3) + "/cl_4\n"),
                       ask("get " + game(3) + ".frame", 26),
                       ask("get " + game(2) + ".frame", 23),
                       ask("get " + kMc + "item1.frame", 1)}},
        // A press on game3's frame 3 once game2 is finished starts it with no
        // prize chosen: the mouse.
        StageScenario{"NoChoiceWinsTheMouse", 30,
                      {road(kReady + plug(2, 1) + playThrough(2) + "tap " + game(3) + "/cl_2\n"),
                       ask("get " + game(3) + ".frame", 4),
                       ask("get " + game(3) + "/gumi1.visible", false),
                       ask("get " + game(3) + "/strawberry1.visible", false),
                       road("tick 9\ntap " + game(3) + "/cl_3\ntick 9\n"),
                       ask("get " + kMc + "item1.frame", 1),
                       road("tick\n"),
                       ask("get " + game(3) + ".game_flg", true),
                       ask("get " + kMc + "item1.frame", 2),
                       road("page1\n"),
                       ask("events", kAny),
                       road("tap " + kMc + "item1/cl_1\n"),
                       ask("events", itemSounds(1)),
                       ask("state", bar({44, 0, 0, 0, 0})),
                       ask("get " + kMc + "item1.frame", 5)}},
        // The gummy chosen when game2 finishes: the prize pictures show it from
        // frame 4 on, and the counter offers the mouldy gummy.
        StageScenario{"GummyChosenWinsTheMouldyGummy", 30,
                      {road(kReady + "tap " + game(3) + "/cl_2\n" + plug(2, 1) + playThrough(2) + "tap " + game(3) + "/cl_4\n"),
                       ask("get " + game(3) + ".frame", 4),
                       ask("get " + game(3) + "/gumi1.visible", true),
                       ask("get " + game(3) + "/strawberry1.visible", false),
                       road("tick 9\ntap " + game(3) + "/cl_3\ntick 10\n"),
                       ask("get " + kMc + "item1.frame", 3),
                       road("page1\ntap " + kMc + "item1/cl_2\n"),
                       ask("state", bar({75, 0, 0, 0, 0}))}},
        // The winning order: the strawberry chosen while game2 still plays on.
        StageScenario{"StrawberryChosenWinsTheTastyStrawberry", 30,
                      {road(kReady + "tap " + game(3) + "/cl_2\ntap " + game(3) + "/cl_4\n" + plug(2, 1) + playThrough(2) + "tap " + game(3) + "/cl_5\n"),
                       ask("get " + game(3) + ".frame", 4),
                       ask("get " + game(3) + ".item_flg", "strawberry"),
                       road("tick 5\n"),
                       ask("get " + game(3) + "/gumi1.visible", false),
                       ask("get " + game(3) + "/strawberry1.visible", true),
                       road("tick 4\ntap " + game(3) + "/cl_3\ntick 10\n"),
                       ask("get " + kMc + "item1.frame", 4),
                       road("page1\ntap " + kMc + "item1/cl_3\n"),
                       ask("state", bar({74, 0, 0, 0, 0}))}}),
    scenarioName);

}  // namespace
}  // namespace hc::test
