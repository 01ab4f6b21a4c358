// Stages 7 to 9 played through the headless command line: the pots and the
// cherry tree, the whetstone and the bamboo, the sun, the grass and the sheep.
// Feeding and its timing: feed_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages07To09 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages07To09, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 7 ---------------------------------------------------------------------

std::string pot(int k) { return "%st007_shelf/@st007_03_201[" + std::to_string(k) + "]"; }
const std::string kFlag7 = "get r509/st001mc.st007_01_flg";
// Both stones and the bottle of page 1: slots 15, 15, 16.
const std::string kPage1Things = "tap %st007_01_202[0]/cl_1\ntap %st007_01_202[1]/cl_1\ntap %st007_02_199[0]/cl_1\n";
// Everything the stage holds, the bar full: 15, 15, 16, 16, 15.
const std::string kEverything = kPage1Things + "page2\ntap %st007_02_199[1]/cl_1\ntap %st007_01_202[2]/cl_1\n";

INSTANTIATE_TEST_SUITE_P(
    Stage07, Stages07To09,
    ::testing::Values(
        StageScenario{"CherriesComeDownOnlyWhileExactlyThreePotsAreFilled", 7,
                      {road(kPage1Things + "sel 0\ntap " + pot(0) + "/cl_1\nsel 1\ntap " + pot(1) + "/cl_1\n"),
                       ask(kFlag7, 2),
                       road("page2\n"),
                       ask("events", kAny),
                       road("tap %st007_04_200/cl_1\n"),
                       ask("events", itemSounds(0)),  // two pots: no cherries, no sound
                       ask("state", {{"items", {0, 0, 16, 0, 0}}}),
                       ask("get %st007_04_200.frame", 1),
                       // the bottle filled at the pond fills the third pot
                       road("sel 2\ntap %st007_04_200/cl_2\n"),
                       ask("state", bar({17, 0, 0, 0, 0})),  // the first empty slot, not the one just freed
                       road("page1\nsel 0\ntap " + pot(2) + "/cl_1\n"),
                       ask(kFlag7, 3),
                       road("page2\n"),
                       ask("events", kAny),
                       road("tap %st007_04_200/cl_1\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {18, 0, 0, 0, 0}}}),
                       ask("get %st007_04_200.frame", 2)}},
        StageScenario{"APotTakesOneStoneOrOneMuddyBottleAndRefusesTheEmptyBottle", 7,
                      {road(kPage1Things + "sel 2\ntap " + pot(0) + "/cl_1\n"),
                       ask("state", bar({15, 15, 16, 0, 0}, 2)),  // the empty bottle: refused, still selected
                       ask(kFlag7, 0),
                       ask("get " + pot(0) + ".frame", 1),
                       road("sel 0\ntap " + pot(0) + "/cl_1\nsel 1\ntap " + pot(0) + "\n"),
                       ask("state", bar({0, 15, 16, 0, 0}, 1)),  // a filled pot ignores the second stone
                       ask(kFlag7, 1),
                       // the muddy bottle goes into slot 0, the first empty one, and from there into the pot
                       road("page2\nsel 2\ntap %st007_04_200/cl_2\npage1\nsel 0\ntap " + pot(1) + "/cl_1\n"),
                       ask("state", bar({0, 15, 0, 0, 0})),
                       ask(kFlag7, 2),
                       ask("get " + pot(0) + ".frame", 2),  // a stone
                       ask("get " + pot(1) + ".frame", 3)}},  // muddy water
        StageScenario{"ThePondFillsEveryEmptyBottleEvenWithTheBarFull", 7,
                      {road(kEverything),
                       ask("state", {{"items", {15, 15, 16, 16, 15}}}),
                       road("sel 3\n"),
                       ask("events", kAny),
                       road("tap %st007_04_200/cl_2\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {15, 15, 16, 17, 15}}}),
                       road("sel 2\ntap %st007_04_200/cl_2\n"),
                       ask("state", {{"items", {15, 15, 17, 17, 15}}}),
                       ask("get %st007_04_200.frame", 1)}},  // the pond stays where it is
        // With four pots and five fillings the count can pass three: the
        // cherries are lost, and the stone left over still ends play.
        StageScenario{"AFourthFillingLosesTheCherriesButPlayCanStillEnd", 7,
                      {road(kEverything + "sel 3\ntap %st007_04_200/cl_2\nsel 2\ntap %st007_04_200/cl_2\npage1\n"
                            "sel 0\ntap " + pot(0) + "/cl_1\nsel 1\ntap " + pot(1) + "/cl_1\n"
                            "sel 2\ntap " + pot(2) + "/cl_1\nsel 3\ntap " + pot(3) + "/cl_1\n"),
                       ask(kFlag7, 4),
                       road("page2\n"),
                       ask("events", kAny),
                       road("tap %st007_04_200/cl_1\n"),
                       ask("events", itemSounds(0)),
                       ask("state", {{"items", {0, 0, 0, 0, 15}}}),
                       road("page1\nsel 4\ntap %st007_chara_203/cl_1\nwait 6.1\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}})}},
        StageScenario{"TheCritterTakesNeitherTheEmptyBottleNorAnEmptyHand", 7,
                      {road("tap %st007_02_199[0]/cl_1\ntap %st007_chara_203/cl_1\n"),
                       ask("get %st007_chara_203.frame", 1),
                       road("sel 0\ntap %st007_chara_203/cl_1\n"),
                       ask("get %st007_chara_203.frame", 1),
                       ask("state", {{"items", {16, 0, 0, 0, 0}}, {"item_s", 0}, {"moveb_tf", true}})}},
        StageScenario{"ARetryStartsTheCountAndThePotsAfresh", 7,
                      {road(kPage1Things + "sel 0\ntap " + pot(0) + "/cl_1\npage2\nsel 2\ntap %st007_04_200/cl_2\n"
                            "page1\nsel 0\ntap " + pot(1) + "/cl_1\n"),
                       ask(kFlag7, 2),
                       road("sel 1\ntap %st007_chara_203/cl_1\nwait 6.1\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}}),
                       road("wait 3\ntap r509/@GameOver/retry_cl\ntick 3\n"),
                       ask("state", {{"stage_num", 7}, {"items", {0, 0, 0, 0, 0}}}),
                       ask(kFlag7, 0),
                       ask("get " + pot(0) + ".frame", 1),
                       ask("get " + pot(1) + ".frame", 1),
                       ask("get %st007_01_202[0].frame", 1)}}),
    scenarioName);

// --- stage 8 ---------------------------------------------------------------------

const std::string kStone8 = "%st008_stone_205";
const std::string kTree8 = "%st008_tree_206";

INSTANTIATE_TEST_SUITE_P(
    Stage08, Stages07To09,
    ::testing::Values(
        StageScenario{"TheRustyBladeIsHonedOnTheStoneAndOnlyThere", 8,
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
                       ask("get " + kStone8 + ".frame", 48)}},
        StageScenario{"TheSharpBladeCutsTheBramblesAndStaysInTheBar", 8,
                      {road("tap %st008_0001_207/cl_1\npage2\nsel 0\ntap " + kStone8 + "/cl_1\ntick 45\ntap " + kStone8 +
                            "/cl_2\nsel 0\ntap " + kTree8 + "/cl_1\n"),
                       ask("state", bar({20, 0, 0, 0, 0})),
                       ask("get " + kTree8 + ".frame", 3),
                       ask("events", kAny),
                       road("tap " + kTree8 + "/cl_3\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {20, 21, 0, 0, 0}}}),
                       ask("get " + kTree8 + ".frame", 4)}}),
    scenarioName);

// --- stage 9 ---------------------------------------------------------------------

const std::string kSun9 = "tap %st009_001_213/cl_1\ntap %st009_001_213/cl_2\n";  // slot 0
const std::string kPatch9 = "%st009_002_214";
const std::string kSheep9 = "%st009_210";

INSTANTIATE_TEST_SUITE_P(
    Stage09, Stages07To09,
    ::testing::Values(
        StageScenario{"TheGrassLuresTheSheepOffTheMelonOverItsNineFrames", 9,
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
                       ask("get " + kSheep9 + ".frame", 12)}},
        // The trap: the sun sends the sheep to sleep on the melon. The sun is kept and
        // still grows the grass, but the grass has nowhere to go but the critter.
        StageScenario{"TheSunOnTheSheepKeepsTheSunAndLosesTheMelon", 9,
                      {road(kSun9 + "page2\nsel 0\ntap " + kSheep9 + "/cl_1\n"),
                       ask("state", bar({22, 0, 0, 0, 0})),
                       ask("get " + kSheep9 + ".frame", 16),
                       road("page1\nsel 0\ntap " + kPatch9 + "/cl_1\ntap " + kPatch9 + "/cl_2\npage2\nsel 0\ntap " +
                            kSheep9 + "\n"),
                       ask("state", bar({23, 0, 0, 0, 0}, 0)),  // the sleeping sheep takes nothing
                       ask("get " + kSheep9 + ".frame", 16),
                       road("page1\ntap %st009_chara_215/cl_1\nwait 6.1\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}})}}),
    scenarioName);

}  // namespace
}  // namespace hc::test
