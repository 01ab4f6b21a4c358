// Stages 25 and 26 played through the headless command line: the curtains,
// fireflies, trees, snakes and egg of stage 25; the fire pit, the crate and
// the windbreak of stage 26.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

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

struct EggCase {
    const char* label;
    bool tree1, tree2;
    int digit1, digit2;
    int shows;  // the egg's frame after the press
};

void PrintTo(const EggCase& c, std::ostream* os) { *os << c.label; }

class Stage25Egg : public ::testing::TestWithParam<EggCase> {};

// The egg reads the trees and the snakes at its press: the chocolate egg for
// both trees and 6, 4; nothing at all for both trees and other digits; the
// bare shell, and the egg spent, for anything less than both trees.
TEST_P(Stage25Egg, ThePressReadsTheTreesAndTheSnakes) {
    const EggCase& c = GetParam();
    std::string steps = kFly1 + kFly2;
    if (c.tree2) steps += "sel 1\ntap " + kM + "tree2/cl_1\n";
    if (c.tree1) steps += "page1\nsel 0\ntap " + kM + "tree1/cl_1\npage2\n";
    steps += presses("snake1", c.digit1) + presses("snake2", c.digit2) + "get " + kM + "snake1.num_flg\nget " + kM +
             "snake2.num_flg\nget " + kM + "snake1.frame\nevents\ntap " + kEgg + "/cl_1\nget " + kEgg + ".frame\n";
    if (c.shows == 2) {
        steps += "tap " + kEgg + "/cl_1\nstate\nget " + kEgg + ".frame\n";
    } else {
        steps += "tap " + kEgg + (c.shows == 5 ? "/cl_3" : "/cl_2") + "\nevents\nstate\nget " + kEgg +
                 ".frame\ntap 236 144\nget " + kEgg + ".frame\n";  // the egg, page 2
    }
    const auto a = playStage(25, steps);
    ASSERT_EQ(a.size(), c.shows == 2 ? 7u : 9u) << json(a).dump();
    EXPECT_EQ(a[0], c.digit1 % 10);
    EXPECT_EQ(a[1], c.digit2 % 10);
    EXPECT_EQ(a[2], c.digit1 % 10 + 2) << "a snake's frame shows its digit";
    EXPECT_EQ(a[4], c.shows);
    const int first = c.tree1 ? 0 : 81, second = c.tree2 ? 0 : 81;  // a placed firefly is used up
    if (c.shows == 2) {
        EXPECT_EQ(a[5]["items"], items({first, second, 0, 0, 0}));
        EXPECT_EQ(a[6], 2) << "a second press does nothing either";
        return;
    }
    const int prize = c.shows == 5 ? 80 : 79;
    EXPECT_EQ(itemGets(a[5]), 1);
    // The prize lands in the first empty slot.
    json bar = items({first, second, 0, 0, 0});
    for (auto& slot : bar)
        if (slot == 0) {
            slot = prize;
            break;
        }
    EXPECT_EQ(a[6]["items"], bar);
    EXPECT_EQ(a[7], 4) << "spent";
    EXPECT_EQ(a[8], 4) << "and it stays spent";
}

INSTANTIATE_TEST_SUITE_P(
    Stage25, Stage25Egg,
    ::testing::Values(EggCase{"BothTreesSixFour", true, true, 6, 4, 5},
                      EggCase{"NoTreeSixFour", false, false, 6, 4, 3},
                      EggCase{"OnlyTheFirstTree", true, false, 6, 4, 3},
                      EggCase{"OnlyTheSecondTree", false, true, 6, 4, 3},
                      EggCase{"BothTreesUntouchedSnakes", true, true, 0, 0, 2},
                      EggCase{"BothTreesFourSix", true, true, 4, 6, 2},
                      EggCase{"BothTreesSixAroundOnceFour", true, true, 16, 4, 5},
                      EggCase{"BothTreesSixFive", true, true, 6, 5, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// With both trees lit, a wrong guess costs nothing: after turning snake1 to 6
// the same egg opens to the chocolate egg.
TEST(Stage25, AWrongGuessCanBeMendedAndPressedAgain) {
    playScenario({"AWrongGuessCanBeMendedAndPressedAgain", 25,
                   {road(kFly1 + kFly2 + "sel 1\ntap " + kM + "tree2/cl_1\npage1\nsel 0\ntap " + kM + "tree1/cl_1\n"
                         "page2\n" + presses("snake1", 5) + presses("snake2", 4) + "tap " + kEgg + "/cl_1\n"),
                    ask("get " + kEgg + ".frame", 2),
                    road("tap " + kM + "snake1/cl_5\ntap " + kEgg + "/cl_1\n"),
                    ask("get " + kEgg + ".frame", 5)}});
}

// A snake showing 9 shows 0 at the next press, and counts on from there.
TEST(Stage25, ASnakeRunsFromNineBackToZero) {
    playScenario({"ASnakeRunsFromNineBackToZero", 25,
                   {road("page2\n" + presses("snake2", 9)),
                    ask("get " + kM + "snake2.num_flg", 9),
                    ask("get " + kM + "snake2.frame", 11),
                    road("tap " + kM + "snake2/cl_9\n"),
                    ask("get " + kM + "snake2.num_flg", 0),
                    ask("get " + kM + "snake2.frame", 2),
                    road("tap " + kM + "snake2/cl_0\n"),
                    ask("get " + kM + "snake2.num_flg", 1),
                    ask("get " + kM + "snake1.num_flg", 0)}});  // the snakes count apart
}

// A tree's light shows only at the switch's press into night, and only for
// a tree that holds its firefly; opening a curtain by day clears the dark and
// every light. Every press of the switch chimes, though it gives nothing.
TEST(Stage25, TheLightsShowOnlyInTheDarkOfTheSwitch) {
    const std::string light1 = "get " + kM + "lights1.visible\n", light2 = "get " + kM + "lights2.visible\n",
                      shadow = "get " + kM + "shadow1.visible\n";
    const auto a = playStage(
        25, light1 + shadow + kFly1 + "events\nsel 0\ntap " + kM + "tree1/cl_1\n" + light1 + "get " + kM +
                "tree1.insect_flg1\ntap " + kSwitch + "/cl_1\nevents\nget " + kM + "curtain1.frame\n" + light1 +
                "tap " + kSwitch + "/cl_2\nevents\nget " + kM + "curtain1.frame\nget " + kM + "curtain2.frame\n" +
                light1 + light2 + shadow + "tap " + kSwitch + "/cl_1\n" + light1 + shadow + "tap " + kM +
                "curtain1/cl_1\nget " + kM + "curtain1.frame\n" + light1 + light2 + shadow + "state\n");
    ASSERT_EQ(a.size(), 21u) << json(a).dump();
    EXPECT_EQ(a[0], false) << "the container hides the lights";
    EXPECT_EQ(a[1], true) << "the room starts in the dark";
    EXPECT_EQ(itemGets(a[2]), 1) << "the firefly";
    EXPECT_EQ(a[3], false) << "a placed firefly alone shows no light";
    EXPECT_EQ(a[4], true);
    EXPECT_EQ(itemGets(a[5]), 1);
    EXPECT_EQ(a[6], 2) << "the curtain goes to day from its open frame";
    EXPECT_EQ(a[7], false);
    EXPECT_EQ(itemGets(a[8]), 1);
    EXPECT_EQ(a[9], 4);
    EXPECT_EQ(a[10], 4);
    EXPECT_EQ(a[11], true);
    EXPECT_EQ(a[12], false) << "tree2 holds no firefly";
    EXPECT_EQ(a[13], true);
    EXPECT_EQ(a[14], true) << "the switch to day hides nothing";
    EXPECT_EQ(a[15], true);
    EXPECT_EQ(a[16], 5);
    EXPECT_EQ(a[17], false);
    EXPECT_EQ(a[18], false);
    EXPECT_EQ(a[19], false);
    EXPECT_EQ(a[20]["items"], items({0, 0, 0, 0, 0}));
}

struct CurtainCase {
    const char* label;
    const char* curtain;
    std::string before;  // brings the curtain to its firefly's frame
    std::string again;   // from there, back to that frame once more
    int frame;
};

void PrintTo(const CurtainCase& c, std::ostream* os) { *os << c.label; }

class Stage25Curtain : public ::testing::TestWithParam<CurtainCase> {};

// A firefly is taken once: on the curtain's next visit to that frame its
// place stays empty, and a firefly left there is offered again.
TEST_P(Stage25Curtain, ATakenFireflyNeverShowsAgain) {
    const CurtainCase& c = GetParam();
    const std::string in = kM + c.curtain;
    playScenario({c.label, 25,
                   {road(c.before),
                    ask("get " + in + ".frame", c.frame),
                    ask("get " + in + "/insect.frame", 2),  // a firefly left untaken
                    road(c.again),
                    ask("get " + in + ".frame", c.frame),
                    ask("get " + in + "/insect.frame", 2),  // is offered again
                    ask("get " + in + "/insect.visible", true),
                    road("tap " + in + "/insect/cl_1\n"),
                    ask("get " + in + ".item_flg", true),
                    road(c.again),
                    ask("get " + in + ".frame", c.frame),
                    ask("get " + in + "/insect.visible", false),
                    ask("state", {{"items", {81, 0, 0, 0, 0}}})}});  // one firefly from each curtain
}

INSTANTIATE_TEST_SUITE_P(
    Stage25, Stage25Curtain,
    ::testing::Values(CurtainCase{"FirstAtNight", "curtain1", "tap " + kM + "curtain1/cl_3\ntick\n",
                                  "tap " + kSwitch + "/cl_1\ntap " + kSwitch + "/cl_2\ntap " + kM + "curtain1/cl_3\ntick\n", 6},
                      CurtainCase{"SecondByDay", "curtain2", "tap " + kSwitch + "/cl_1\npage2\ntap " + kM + "curtain2/cl_1\ntick\n",
                                  "page1\ntap " + kSwitch + "/cl_2\ntap " + kSwitch + "/cl_1\npage2\ntap " + kM +
                                      "curtain2/cl_1\ntick\n",
                                  5}),
    [](const auto& info) { return std::string(info.param.label); });

// --- stage 26 --------------------------------------------------------------------

const std::string kPit = "r509/st001mc/wood1";
const std::string kCrate = "%st026_461", kBreak = "%st026_462";
const std::string kSand = "page2\ntap %st026_472/cl_1\npage1\n";                                  // slot 0
const std::string kDriver = kSand + "sel 0\ntap " + kPit + "/cl_1\ntap " + kPit + "/cl_2\n";  // slot 0
const std::string kFish = kDriver + "page2\nsel 0\ntap " + kCrate + "/cl_1\ntap " + kCrate + "/cl_2\npage1\n";  // slot 1
const std::string kBlaze = "sel 0\ntap " + kBreak + "/cl_3\n";
const std::string kIce = kBlaze + "sel 0\ntap " + kBreak + "/cl_4\n";

struct PitCase {
    const char* label;
    std::string road;  // ends on page 1
    int pit, crate, windbreak;
    std::vector<int> bar;
    int selected;
};

void PrintTo(const PitCase& c, std::ostream* os) { *os << c.label; }

class Stage26Pit : public ::testing::TestWithParam<PitCase> {};

// The pit, the crate and the windbreak as each road leaves them, with the
// bar: the screwdriver only ever deselects, and a used-up item's slot takes
// what comes of it.
TEST_P(Stage26Pit, EachRoadLeavesThePitAndTheBarSo) {
    const PitCase& c = GetParam();
    playScenario({c.label, 26,
                   {road(c.road),
                    ask("get " + kPit + ".frame", c.pit),
                    ask("get " + kCrate + ".frame", c.crate),
                    ask("get " + kBreak + ".frame", c.windbreak),
                    ask("state", {{"items", json(c.bar)}, {"item_s", c.selected}, {"overlay", nullptr}})}});
}

INSTANTIATE_TEST_SUITE_P(
    Stage26, Stage26Pit,
    ::testing::Values(
        PitCase{"AtTheStart", "", 2, 2, 4, {0, 0, 0, 0, 0}, -1},
        PitCase{"ThePitWantsSandNotNothing", "tap " + kPit + "/cl_1\n", 2, 2, 4, {0, 0, 0, 0, 0}, -1},
        PitCase{"TheSandSmothersThePit", kSand + "sel 0\ntap " + kPit + "/cl_1\n", 3, 2, 4, {0, 0, 0, 0, 0}, -1},
        PitCase{"TheScrewdriverFromTheSand", kDriver, 4, 2, 4, {82, 0, 0, 0, 0}, -1},
        PitCase{"TheSmotheredPitIgnoresTheScrewdriver", kDriver + "sel 0\ntap " + kPit + "/cl_3\n", 4, 2, 4,
                {82, 0, 0, 0, 0}, 0},
        PitCase{"TheCrateAndTheWindbreakIgnoreNothingSelected",
                kDriver + "tap " + kBreak + "/cl_3\npage2\ntap " + kCrate + "/cl_1\npage1\n", 4, 2, 4, {82, 0, 0, 0, 0}, -1},
        PitCase{"TheCrateWantsTheScrewdriverNotTheSand", kSand + "page2\nsel 0\ntap " + kCrate + "/cl_1\npage1\n", 2, 2,
                4, {85, 0, 0, 0, 0}, 0},
        PitCase{"TheFish", kFish, 4, 4, 4, {82, 83, 0, 0, 0}, -1},
        PitCase{"TheWindbreakDownBlowsThePitIntoABlaze", kDriver + kBlaze, 5, 2, 5, {82, 0, 0, 0, 0}, -1},
        PitCase{"TheIce", kDriver + kIce, 5, 2, 6, {82, 40, 0, 0, 0}, -1},
        PitCase{"TheBlazeCharsTheFish", kFish + kBlaze + "sel 1\ntap " + kPit + "/cl_4\n", 5, 4, 5, {82, 96, 0, 0, 0}, -1},
        PitCase{"TheBlazeCharsAgainAndTakesNoScrewdriver",
                kFish + kBlaze + "sel 1\ntap " + kPit + "/cl_4\nsel 0\ntap " + kPit + "/cl_4\n", 5, 4, 5,
                {82, 96, 0, 0, 0}, 0},
        PitCase{"TheIceTamesTheBlaze", kDriver + kIce + "sel 1\ntap " + kPit + "/cl_4\n", 6, 2, 6, {82, 0, 0, 0, 0}, -1},
        PitCase{"TheGlowGrillsTheFish", kFish + kIce + "sel 2\ntap " + kPit + "/cl_4\nsel 1\ntap " + kPit + "/cl_5\n", 6,
                4, 6, {82, 84, 0, 0, 0}, -1},
        PitCase{"TheGlowIgnoresTheScrewdriver", kDriver + kIce + "sel 1\ntap " + kPit + "/cl_4\nsel 0\ntap " + kPit +
                                                    "/cl_5\n",
                6, 2, 6, {82, 0, 0, 0, 0}, 0},
        PitCase{"ACharredFishLeavesNoFishToGrill",
                kFish + kIce + "sel 1\ntap " + kPit + "/cl_4\nsel 2\ntap " + kPit + "/cl_4\n", 6, 4, 6,
                {82, 96, 0, 0, 0}, -1}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hc::test
