// Stages 18 and 19 played through the headless command line: the counted box
// strikes, the plaques and the burst of smoke of stage 18; the spring, the
// pond and its red water of stage 19.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages18To19 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages18To19, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 18 --------------------------------------------------------------------

const std::string kMallet = "tap %st018_01_306/cl_2\n";                                     // slot 0
const std::string kBread = kMallet + "tap %st018_03_307/cl_1\ntap %st018_03_307/cl_2\n";  // slot 1
const std::string kBox = "r509/st001mc/box";

// `n` strikes on box k with the mallet selected, each left to end.
std::string strikes(int box, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "tap " + kBox + std::to_string(box) + "/cl_1\ntick 9\n";
    return s;
}

// The bread put into box `into` after `hits` strikes on box1, box2 and box3:
// the counts of all three boxes at that moment decide, in whichever box; a
// burn bursts smoke over that box halfway and leaves the stage with no bread
// to thaw.
StageScenario bread(const char* label, std::vector<int> hits, int into, bool thaws) {
    const std::string box = kBox + std::to_string(into);
    const std::string fx = "r509/st001mc//@St18Ef2";
    std::string way = kBread + "page2\nsel 0\n";
    for (int b = 0; b < 3; ++b) way += strikes(b + 1, hits[static_cast<std::size_t>(b)]);
    std::vector<Step> steps{road(way),
                            ask("get " + kBox + "1.hit_count", hits[0]),
                            ask("get " + kBox + "2.hit_count", hits[1]),
                            ask("get " + kBox + "3.hit_count", hits[2]),
                            road("sel 1\ntap " + box + "/cl_1\ntap " + box + "/cl_2\n"),
                            ask("state", bar({53, 0, 0, 0, 0})),  // the bread used up, the mallet kept
                            ask("get " + box + ".frame", thaws ? 8 : 4),
                            road("tick 14\n"),
                            ask("get r509/st001mc.ef_mc", nullptr),  // no smoke before the burn's frame 16
                            road("tick\n")};
    if (thaws) {
        steps.push_back(ask("get r509/st001mc.ef_mc", nullptr));
    } else {
        steps.push_back(ask("get r509/st001mc.ef_mc", "r509/st001mc/@St18Ef2[0]"));
        steps.push_back(ask("get " + fx + ".x", 341 + 100 * (into - 1)));  // over the box that burns
        steps.push_back(ask("get " + fx + ".y", 250));
        steps.push_back(ask("get " + fx + ".index", 10));  // the container's topmost child
    }
    steps.push_back(road("tick 15\n"));
    steps.push_back(ask("get " + box + ".frame", thaws ? 8 : 4));  // one display frame before the bread is done
    if (!thaws) steps.push_back(ask("get " + fx + ".frame", 16));
    for (Step s : {road("tick\n"),
                   ask("get " + box + ".frame", thaws ? 9 : 5),
                   ask("get r509/st001mc.ef_mc", nullptr),  // the burst has taken itself off
                   ask("events", itemSounds(2)),             // the mallet and the bread, nothing since
                   road("tap " + box + (thaws ? "/cl_4" : "/cl_3") + "\n"),
                   ask("events", itemSounds(1)),
                   ask("state", {{"items", {53, thaws ? 55 : 56, 0, 0, 0}}}),
                   ask("get " + box + ".frame", thaws ? 10 : 6),
                   ask("get %st018_03_307.frame", 4)})  // there was one frozen bread only
        steps.push_back(s);
    return {label, 18, steps};
}

const std::string kBox2 = kBox + "2";

INSTANTIATE_TEST_SUITE_P(
    Stage18, Stages18To19,
    ::testing::Values(
        bread("ThawsInBox1", {0, 4, 1}, 1, true),
        bread("ThawsInAStruckBox", {0, 4, 1}, 3, true),
        bread("BurnsWithOneStrikeTooMany", {0, 4, 2}, 2, false),
        bread("BurnsWhenBox1WasStruck", {1, 4, 1}, 1, false),
        bread("BurnsWhenPutInTooEarly", {0, 0, 0}, 3, false),
        // Opening and closing never count; a strike keeps the mallet selected
        // and counts once per press, and the box takes no press until the
        // strike hands it back.
        StageScenario{"StrikesCountOnePerPressAndOpeningNeverCounts", 18,
                      {road(kBread + "page2\ntap " + kBox2 + "/cl_1\n"),
                       ask("get " + kBox2 + ".frame", 3),
                       road("tap " + kBox2 + "/cl_2\n"),
                       ask("get " + kBox2 + ".frame", 2),
                       road("sel 0\ntap " + kBox2 + "/cl_1\n"),
                       ask("get " + kBox2 + ".frame", 7),
                       ask("state", bar({53, 54, 0, 0, 0}, 0)),
                       road("tap " + kBox2 + "/@st018_316\n"),  // mid-strike
                       ask("get " + kBox2 + ".hit_count", 1),
                       road("tick 8\n"),
                       ask("get " + kBox2 + ".frame", 7),
                       road("tick\n"),
                       ask("get " + kBox2 + ".frame", 2),
                       road("tap " + kBox2 + "/cl_1\ntick 9\n"),
                       ask("get " + kBox2 + ".hit_count", 2),
                       // the bread opens the box, the mallet closes it again
                       road("sel 1\ntap " + kBox2 + "/cl_1\n"),
                       ask("get " + kBox2 + ".frame", 3),
                       road("sel 0\ntap " + kBox2 + "/cl_2\n"),
                       ask("get " + kBox2 + ".frame", 2),
                       ask("get " + kBox2 + ".hit_count", 2),
                       ask("state", bar({53, 54, 0, 0, 0}, 0))}},
        // Each plaque shows its own face once struck with the mallet, and only then.
        StageScenario{"PlaquesTurnToTheirOwnFaceUnderTheMalletOnly", 18,
                      {road(kBread + "page2\ntap r509/st001mc/n2/cl_1\n"),
                       ask("get r509/st001mc/n2.frame", 2),
                       road("sel 1\ntap r509/st001mc/n2/cl_1\n"),
                       ask("get r509/st001mc/n2.frame", 2),
                       ask("get r509/st001mc/n2.this_name", "n2"),
                       ask("get r509/st001mc/n2.go_frame", 4),
                       road("sel 0\ntap r509/st001mc/n1/cl_1\ntap r509/st001mc/n2/cl_1\ntap r509/st001mc/n3/cl_1\n"
                            "tap r509/st001mc/n3\n"),
                       ask("get r509/st001mc/n1.frame", 3),
                       ask("get r509/st001mc/n2.frame", 4),
                       ask("get r509/st001mc/n3.frame", 5),
                       ask("state", bar({53, 54, 0, 0, 0}, 0)),
                       ask("get r509/st001mc.st011_01_flg", 0)}}),
    scenarioName);

// --- stage 19 --------------------------------------------------------------------

const std::string kHammer = "tap %st019_321/cl_2\n";                                   // slot 0
const std::string kRod = kHammer + "tap %st019_320/cl_1\ntap %st019_320/cl_2\n";     // slot 1
const std::string kOre = kRod + "sel 0\ntap %st019_323/cl_2\ntap %st019_323/cl_3\n";  // slot 2
// Fished at the spring with the rod of slot 1: the apple into slot 1, the rod into slot 3.
const std::string kSpringApple = kOre + "page2\nsel 1\ntap %st019_329/cl_2\ntick 31\ntap %st019_329/cl_3\n";
const std::string kPond = "%st019_325";

const std::string kSpring = "%st019_329";
const std::string kRock = "%st019_323";
const std::string kCritter19 = "%st019_331";

INSTANTIATE_TEST_SUITE_P(
    Stage19, Stages18To19,
    ::testing::Values(
        // The spring gives the apple and the rod back into the first two empty slots,
        // in that order, with one chime; the apple can go back in and be fished again.
        StageScenario{"SpringGivesTheAppleThenTheRodAndTakesTheAppleBack", 19,
                      {road(kOre + "page2\nsel 1\ntap " + kSpring + "/cl_2\n"),
                       ask("state", {{"items", {57, 0, 58, 0, 0}}}),  // the rod used up
                       road("tick 30\n"),
                       ask("get " + kSpring + ".frame", 33),
                       road("tick\n"),
                       ask("get " + kSpring + ".frame", 34),
                       ask("events", kAny),
                       road("tap " + kSpring + "/cl_3\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {57, 60, 58, 59, 0}}}),
                       ask("get " + kSpring + ".frame", 35),
                       road("sel 2\ntap " + kSpring + "/cl_4\n"),
                       ask("get " + kSpring + ".frame", 35),  // the ore will not go in
                       road("sel 1\ntap " + kSpring + "/cl_4\n"),
                       ask("get " + kSpring + ".frame", 2),
                       ask("state", bar({57, 0, 58, 59, 0})),
                       road("sel 3\ntap " + kSpring + "/cl_2\ntick 31\ntap " + kSpring + "/cl_3\n"),
                       ask("state", {{"items", {57, 60, 58, 59, 0}}})}},
        // The hammer frees the ore and stays in the bar, deselected; the pond takes
        // no rod before the apple lies in it, and no empty hand.
        StageScenario{"HammerStaysAndThePondWaitsForTheApple", 19,
                      {road(kRod + "tap " + kRock + "/cl_2\nsel 1\ntap " + kRock + "/cl_2\n"),
                       ask("get " + kRock + ".frame", 2),
                       road("sel 0\ntap " + kRock + "/cl_2\n"),
                       ask("state", bar({57, 59, 0, 0, 0})),
                       ask("get " + kRock + ".frame", 3),
                       road("tap " + kRock + "/cl_3\npage2\ntap " + kPond + "/cl_2\nsel 1\ntap " + kPond + "/cl_2\n"),
                       ask("get " + kPond + ".frame", 2),
                       ask("state", bar({57, 59, 58, 0, 0}, 1)),
                       ask("get " + kPond + ".wapple_flg", false),
                       ask("get " + kPond + "/redwater.visible", false)}},
        // The hammer, the ore and the rod share one failing run; the critter shows
        // which of them it was given.
        StageScenario{"ToolsShareOneRunButShowWhatWasFed", 19,
                      {road(kOre + "sel 2\ntap " + kCritter19 + "/cl_1\n"),
                       ask("get " + kCritter19 + ".frame", 14),
                       ask("get " + kCritter19 + ".item_num", 58),
                       road("tick\n"),
                       ask("get " + kCritter19 + "/@cha_127/item_mc.frame", 58)}}),
    scenarioName);

// From kSpringApple, on page 2, `before` and then the rod of `rodSlot` in the
// pond: only the water's colour when the apple comes up, at frame 26, decides;
// the ore may go in before or after the apple, or after a first colourless
// catch. `after`: the bar once the catch is taken.
StageScenario pond(const char* label, const std::string& before, int rodSlot, bool red, std::vector<int> after) {
    const std::string p = kPond;
    return {label, 19,
            {road(kSpringApple + before + "sel " + std::to_string(rodSlot) + "\ntap " + p + "/cl_2\n"),
             ask("get " + p + ".frame", 4),
             road("tick 21\n"),
             ask("get " + p + ".frame", 25),
             road("tick\n"),
             ask("get " + p + "/whiteapple.visible", !red),
             ask("get " + p + "/redapple.visible", red),
             road("tick 12\n"),
             ask("get " + p + ".frame", 38),
             road("tick\n"),
             ask("get " + p + ".frame", 39),
             ask("events", kAny),
             road("tap " + p + "/cl_4\n"),
             ask("events", itemSounds(1)),
             ask("state", {{"items", after}}),
             ask("get " + p + ".frame", red ? 40 : 2),  // a colourless catch leaves the pond as it was
             ask("get " + p + ".wapple_flg", red),
             ask("get " + p + "/redwater.visible", red)}};  // red water stays red
}

const std::string kAppleIn = "sel 1\ntap %st019_325/cl_2\n";
const std::string kOreIn = "sel 2\ntap %st019_325/cl_2\n";

INSTANTIATE_TEST_SUITE_P(
    Stage19Pond, Stages18To19,
    ::testing::Values(pond("ColourlessFromClearWater", kAppleIn, 3, false, {57, 60, 58, 59, 0}),
                      pond("RedWithTheOreFirst", kOreIn + kAppleIn, 3, true, {57, 59, 61, 0, 0}),
                      pond("RedWithTheOreAfterTheApple", kAppleIn + kOreIn, 3, true, {57, 59, 61, 0, 0}),
                      pond("RedOnASecondFishingAfterTheOre",
                           kAppleIn + "sel 3\ntap %st019_325/cl_2\ntick 35\ntap %st019_325/cl_4\n" + kOreIn + kAppleIn,
                           3, true, {57, 59, 61, 0, 0})),
    scenarioName);

}  // namespace
}  // namespace hc::test
