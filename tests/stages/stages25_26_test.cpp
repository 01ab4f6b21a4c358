// Stages 25 and 26 played through the headless command line: the curtains,
// fireflies, trees, snakes and egg of stage 25; the fire pit, the crate and
// the windbreak of stage 26.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages25To26 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages25To26, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 25 --------------------------------------------------------------------

const std::string kM = "r509/st001mc/";
const std::string kSwitch = "%st025_438";
const std::string kEgg = "%st025_445";
// The first firefly, behind curtain1 at night (slot 0), page 1.
const std::string kFly1 = "tap " + kM + "curtain1/cl_3\ntick\ntap " + kM + "curtain1/insect/cl_1\n";
// The switch to day, then the second firefly behind curtain2 in daylight (slot 1); ends on page 2.
const std::string kFly2 = "tap " + kSwitch + "/cl_1\npage2\ntap " + kM + "curtain2/cl_1\ntick\ntap " + kM +
                          "curtain2/insect/cl_1\n";
std::string presses(const char* snake, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "tap " + kM + snake + "/cl_" + std::to_string(i % 10) + "\n";
    return s;
}

// The egg reads the trees (each lit by its firefly or not) and the snakes
// (pressed to `digit1`, `digit2`) at its press and shows frame `shows`: 5 and
// the chocolate egg for both trees and 6, 4; 2 and nothing at all for both
// trees and other digits; 3, the bare shell, and the egg spent, for anything
// less than both trees.
StageScenario egg(const char* label, bool tree1, bool tree2, int digit1, int digit2, int shows) {
    std::string way = kFly1 + kFly2;
    if (tree2) way += "sel 1\ntap " + kM + "tree2/cl_1\n";
    if (tree1) way += "page1\nsel 0\ntap " + kM + "tree1/cl_1\npage2\n";
    way += presses("snake1", digit1) + presses("snake2", digit2);
    std::vector<int> after{tree1 ? 0 : 81, tree2 ? 0 : 81, 0, 0, 0};  // a placed firefly is used up
    std::vector<Step> steps{road(way),
                            ask("get " + kM + "snake1.num_flg", digit1 % 10),
                            ask("get " + kM + "snake2.num_flg", digit2 % 10),
                            ask("get " + kM + "snake1.frame", digit1 % 10 + 2),  // a snake's frame shows its digit
                            ask("events", kAny),
                            road("tap " + kEgg + "/cl_1\n"),
                            ask("get " + kEgg + ".frame", shows)};
    if (shows == 2) {
        for (Step s : {road("tap " + kEgg + "/cl_1\n"),
                       ask("state", {{"items", after}}),
                       ask("get " + kEgg + ".frame", 2)})  // a second press does nothing either
            steps.push_back(s);
        return {label, 25, steps};
    }
    // The prize lands in the first empty slot.
    *std::find(after.begin(), after.end(), 0) = shows == 5 ? 80 : 79;
    for (Step s : {road("tap " + kEgg + (shows == 5 ? "/cl_3" : "/cl_2") + "\n"),
                   ask("events", itemSounds(1)),
                   ask("state", {{"items", after}}),
                   ask("get " + kEgg + ".frame", 4),  // spent
                   road("tap 236 144\n"),            // the egg, page 2
                   ask("get " + kEgg + ".frame", 4)})  // and it stays spent
        steps.push_back(s);
    return {label, 25, steps};
}

INSTANTIATE_TEST_SUITE_P(
    Stage25Egg, Stages25To26,
    ::testing::Values(egg("BothTreesSixFour", true, true, 6, 4, 5),
                      egg("NoTreeSixFour", false, false, 6, 4, 3),
                      egg("OnlyTheFirstTree", true, false, 6, 4, 3),
                      egg("OnlyTheSecondTree", false, true, 6, 4, 3),
                      egg("BothTreesUntouchedSnakes", true, true, 0, 0, 2),
                      egg("BothTreesFourSix", true, true, 4, 6, 2),
                      egg("BothTreesSixAroundOnceFour", true, true, 16, 4, 5),
                      egg("BothTreesSixFive", true, true, 6, 5, 2)),
    scenarioName);

const std::string kLight1 = "get " + kM + "lights1.visible", kLight2 = "get " + kM + "lights2.visible",
                  kShadow = "get " + kM + "shadow1.visible";

INSTANTIATE_TEST_SUITE_P(
    Stage25, Stages25To26,
    ::testing::Values(
        // With both trees lit, a wrong guess costs nothing: after turning snake1 to 6
        // the same egg opens to the chocolate egg.
        StageScenario{"AWrongGuessCanBeMendedAndPressedAgain", 25,
                      {road(kFly1 + kFly2 + "sel 1\ntap " + kM + "tree2/cl_1\npage1\nsel 0\ntap " + kM + "tree1/cl_1\n"
                            "page2\n" + presses("snake1", 5) + presses("snake2", 4) + "tap " + kEgg + "/cl_1\n"),
                       ask("get " + kEgg + ".frame", 2),
                       road("tap " + kM + "snake1/cl_5\ntap " + kEgg + "/cl_1\n"),
                       ask("get " + kEgg + ".frame", 5)}},
        // A snake showing 9 shows 0 at the next press, and counts on from there.
        StageScenario{"ASnakeRunsFromNineBackToZero", 25,
                      {road("page2\n" + presses("snake2", 9)),
                       ask("get " + kM + "snake2.num_flg", 9),
                       ask("get " + kM + "snake2.frame", 11),
                       road("tap " + kM + "snake2/cl_9\n"),
                       ask("get " + kM + "snake2.num_flg", 0),
                       ask("get " + kM + "snake2.frame", 2),
                       road("tap " + kM + "snake2/cl_0\n"),
                       ask("get " + kM + "snake2.num_flg", 1),
                       ask("get " + kM + "snake1.num_flg", 0)}},  // the snakes count apart
        // A tree's light shows only at the switch's press into night, and only
        // for a tree that holds its firefly; opening a curtain by day clears the
        // dark and every light. Every press of the switch chimes, though it
        // gives nothing.
        StageScenario{"TheLightsShowOnlyInTheDarkOfTheSwitch", 25,
                      {ask(kLight1, false),  // the container hides the lights
                       ask(kShadow, true),   // the room starts in the dark
                       road(kFly1),
                       ask("events", itemSounds(1)),  // the firefly
                       road("sel 0\ntap " + kM + "tree1/cl_1\n"),
                       ask(kLight1, false),  // a placed firefly alone shows no light
                       ask("get " + kM + "tree1.insect_flg1", true),
                       road("tap " + kSwitch + "/cl_1\n"),
                       ask("events", itemSounds(1)),
                       ask("get " + kM + "curtain1.frame", 2),  // the curtain goes to day from its open frame
                       ask(kLight1, false),
                       road("tap " + kSwitch + "/cl_2\n"),
                       ask("events", itemSounds(1)),
                       ask("get " + kM + "curtain1.frame", 4),
                       ask("get " + kM + "curtain2.frame", 4),
                       ask(kLight1, true),
                       ask(kLight2, false),  // tree2 holds no firefly
                       ask(kShadow, true),
                       road("tap " + kSwitch + "/cl_1\n"),
                       ask(kLight1, true),  // the switch to day hides nothing
                       ask(kShadow, true),
                       road("tap " + kM + "curtain1/cl_1\n"),
                       ask("get " + kM + "curtain1.frame", 5),
                       ask(kLight1, false),
                       ask(kLight2, false),
                       ask(kShadow, false),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}})}}),
    scenarioName);

// A firefly is taken once: on the curtain's next visit to that frame its
// place stays empty, and a firefly left there is offered again. `before`
// brings the curtain to its firefly's frame, `again` from there back to that
// frame once more.
StageScenario curtain(const char* label, const char* name, const std::string& before, const std::string& again,
                      int frame) {
    const std::string in = kM + name;
    return {label, 25,
            {road(before),
             ask("get " + in + ".frame", frame),
             ask("get " + in + "/insect.frame", 2),  // a firefly left untaken
             road(again),
             ask("get " + in + ".frame", frame),
             ask("get " + in + "/insect.frame", 2),  // is offered again
             ask("get " + in + "/insect.visible", true),
             road("tap " + in + "/insect/cl_1\n"),
             ask("get " + in + ".item_flg", true),
             road(again),
             ask("get " + in + ".frame", frame),
             ask("get " + in + "/insect.visible", false),
             ask("state", {{"items", {81, 0, 0, 0, 0}}})}};  // one firefly from each curtain
}

INSTANTIATE_TEST_SUITE_P(
    Stage25Curtain, Stages25To26,
    ::testing::Values(curtain("FirstAtNight", "curtain1", "tap " + kM + "curtain1/cl_3\ntick\n",
                              "tap " + kSwitch + "/cl_1\ntap " + kSwitch + "/cl_2\ntap " + kM + "curtain1/cl_3\ntick\n", 6),
                      curtain("SecondByDay", "curtain2", "tap " + kSwitch + "/cl_1\npage2\ntap " + kM + "curtain2/cl_1\ntick\n",
                              "page1\ntap " + kSwitch + "/cl_2\ntap " + kSwitch + "/cl_1\npage2\ntap " + kM +
                                  "curtain2/cl_1\ntick\n",
                              5)),
    scenarioName);

// --- stage 26 --------------------------------------------------------------------

const std::string kPit = "r509/st001mc/wood1";
const std::string kCrate = "%st026_461", kBreak = "%st026_462";
const std::string kSand = "page2\ntap %st026_472/cl_1\npage1\n";                                  // slot 0
const std::string kDriver = kSand + "sel 0\ntap " + kPit + "/cl_1\ntap " + kPit + "/cl_2\n";  // slot 0
const std::string kFish = kDriver + "page2\nsel 0\ntap " + kCrate + "/cl_1\ntap " + kCrate + "/cl_2\npage1\n";  // slot 1
const std::string kBlaze = "sel 0\ntap " + kBreak + "/cl_3\n";
const std::string kIce = kBlaze + "sel 0\ntap " + kBreak + "/cl_4\n";

// The pit, the crate and the windbreak as each road (ending on page 1) leaves
// them, with the bar: the screwdriver only ever deselects, and a used-up
// item's slot takes what comes of it.
StageScenario pit(const char* label, const std::string& way, int pitFrame, int crate, int windbreak,
                  std::vector<int> after, int selected) {
    return {label, 26,
            {road(way),
             ask("get " + kPit + ".frame", pitFrame),
             ask("get " + kCrate + ".frame", crate),
             ask("get " + kBreak + ".frame", windbreak),
             ask("state", {{"items", after}, {"item_s", selected}, {"overlay", nullptr}})}};
}

INSTANTIATE_TEST_SUITE_P(
    Stage26, Stages25To26,
    ::testing::Values(
        pit("AtTheStart", "", 2, 2, 4, {0, 0, 0, 0, 0}, -1),
        pit("ThePitWantsSandNotNothing", "tap " + kPit + "/cl_1\n", 2, 2, 4, {0, 0, 0, 0, 0}, -1),
        pit("TheSandSmothersThePit", kSand + "sel 0\ntap " + kPit + "/cl_1\n", 3, 2, 4, {0, 0, 0, 0, 0}, -1),
        pit("TheScrewdriverFromTheSand", kDriver, 4, 2, 4, {82, 0, 0, 0, 0}, -1),
        pit("TheSmotheredPitIgnoresTheScrewdriver", kDriver + "sel 0\ntap " + kPit + "/cl_3\n", 4, 2, 4,
                {82, 0, 0, 0, 0}, 0),
        pit("TheCrateAndTheWindbreakIgnoreNothingSelected",
            kDriver + "tap " + kBreak + "/cl_3\npage2\ntap " + kCrate + "/cl_1\npage1\n", 4, 2, 4, {82, 0, 0, 0, 0}, -1),
        pit("TheCrateWantsTheScrewdriverNotTheSand", kSand + "page2\nsel 0\ntap " + kCrate + "/cl_1\npage1\n", 2, 2,
                4, {85, 0, 0, 0, 0}, 0),
        pit("TheFish", kFish, 4, 4, 4, {82, 83, 0, 0, 0}, -1),
        pit("TheWindbreakDownBlowsThePitIntoABlaze", kDriver + kBlaze, 5, 2, 5, {82, 0, 0, 0, 0}, -1),
        pit("TheIce", kDriver + kIce, 5, 2, 6, {82, 40, 0, 0, 0}, -1),
        pit("TheBlazeCharsTheFish", kFish + kBlaze + "sel 1\ntap " + kPit + "/cl_4\n", 5, 4, 5, {82, 96, 0, 0, 0}, -1),
        pit("TheBlazeCharsAgainAndTakesNoScrewdriver",
                kFish + kBlaze + "sel 1\ntap " + kPit + "/cl_4\nsel 0\ntap " + kPit + "/cl_4\n", 5, 4, 5,
                {82, 96, 0, 0, 0}, 0),
        pit("TheIceTamesTheBlaze", kDriver + kIce + "sel 1\ntap " + kPit + "/cl_4\n", 6, 2, 6, {82, 0, 0, 0, 0}, -1),
        pit("TheGlowGrillsTheFish", kFish + kIce + "sel 2\ntap " + kPit + "/cl_4\nsel 1\ntap " + kPit + "/cl_5\n", 6,
                4, 6, {82, 84, 0, 0, 0}, -1),
        pit("TheGlowIgnoresTheScrewdriver", kDriver + kIce + "sel 1\ntap " + kPit + "/cl_4\nsel 0\ntap " + kPit +
                                                    "/cl_5\n",
                6, 2, 6, {82, 0, 0, 0, 0}, 0),
        pit("ACharredFishLeavesNoFishToGrill",
                kFish + kIce + "sel 1\ntap " + kPit + "/cl_4\nsel 2\ntap " + kPit + "/cl_4\n", 6, 4, 6,
                {82, 96, 0, 0, 0}, -1)),
    scenarioName);

}  // namespace
}  // namespace hc::test
