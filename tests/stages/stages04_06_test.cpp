// Stages 4 to 6 played through the headless command line: each scenario is
// its steps and the answers its queries must give. Feeding and its timing:
// feed_test.cpp; the full bar: kit_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages04To06 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages04To06, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 4 ---------------------------------------------------------------------

const std::string kStool = "tap %st004_02_150/cl_1\ntap %st004_02_150/cl_2\n";  // slot 0
const std::string kBird = kStool +
                          "page2\nsel 0\ntap %st004_01_146/cl_1\n"
                          "tap %st004_01_146/cl_2\n";  // slot 0, stool on the tree's spot

INSTANTIATE_TEST_SUITE_P(
    Stage04, Stages04To06,
    ::testing::Values(
        StageScenario{"CharacterIgnoresPressesWithNothingSelected", 4,
                      {road(kStool + "tap %st004_03_151/cl_1\n"),
                       ask("get %st004_03_151.frame", 1),
                       ask("state", {{"items", {7, 0, 0, 0, 0}}, {"moveb_tf", true}})}},
        StageScenario{"StoolMovesBetweenTheSpotsAndTheBarAnyNumberOfTimes", 4,
                      {road(kStool + "page2\n"),
                       ask("events", kAny),
                       // empty spot, nothing selected; grapes without stool or bird
                       road("tap %st004_01_146/cl_1\ntap %st004_04_148/cl_2\n"),
                       ask("events", lengthIs(0)),
                       ask("get %st004_04_148.frame", 1),
                       // the stool under the grapes only makes them swing
                       road("sel 0\ntap %st004_04_148/cl_1\n"),
                       ask("get r509/st001mc.st004_01_flg", 1),
                       road("tap %st004_04_148/cl_2\n"),
                       ask("get %st004_04_148.frame", 2),  // the swing starts
                       road("tick 13\n"),
                       ask("get %st004_04_148.frame", 15),  // its last picture
                       road("tick\n"),
                       ask("get %st004_04_148.frame", 1),  // and it is back where it began
                       road("tap %st004_04_148/cl_2\n"),
                       ask("get %st004_04_148.frame", 2),  // as often as the player likes
                       road("tick 14\n"),
                       ask("events", kAny),
                       // back into the bar with a chime
                       road("tap %st004_04_148/cl_1\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {7, 0, 0, 0, 0}}}),
                       ask("get r509/st001mc.st004_01_flg", 0),
                       ask("get %st004_04_148/stand.frame", 1)}},
        StageScenario{"BirdOnlyFromTheStoolAndOnlyOnce", 4,
                      {road(kStool + "page2\ntap %st004_01_146/cl_2\n"),
                       ask("state", {{"items", {7, 0, 0, 0, 0}}}),  // no stool under it yet
                       road("sel 0\ntap %st004_01_146/cl_1\ntap %st004_01_146/cl_2\ntick\n"
                            "tap r509/item_mc0\n"                  // the bird selected
                            "tap %st004_01_146/cl_1\n"),           // the stool back, whatever is selected
                       ask("state", bar({8, 7, 0, 0, 0}, 0)),  // the selection does not change
                       ask("get %st004_01_146/bird.visible", false),
                       road("sel 1\ntap %st004_01_146/cl_1\ntap %st004_01_146/cl_2\n"),
                       ask("state", {{"items", {8, 0, 0, 0, 0}}}),
                       ask("get r509/st001mc.st004_03_flg", 1)}},
        StageScenario{"BirdTakesTheGrapesDownAndAStoolThereStaysForGood", 4,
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
                       ask("state", {{"items", {9, 0, 0, 0, 0}}})}}),
    scenarioName);

// --- stage 5 ---------------------------------------------------------------------

const std::string kAxe = "tap %st005_02_174/cl_1\ntap %st005_02_174/cl_2\n";  // slot 0
const std::string kLogOpen = kAxe +
                             "page2\nsel 0\ntap %st005_01_175/cl_1\ntap %st005_01_175/cl_2\n"
                             "tap %st005_01_175/cl_3\ntap %st005_01_175/cl_4\n";  // squirrel 1, lasso 2

INSTANTIATE_TEST_SUITE_P(
    Stage05, Stages04To06,
    ::testing::Values(
        StageScenario{"ThreeCutsKeepTheAxeAndTheFourthGivesTwoItemsWithOneChime", 5,
                      {road(kAxe + "page2\ntap %st005_01_175/cl_1\n"),
                       ask("get %st005_01_175.frame", 1),  // no axe selected
                       road("sel 0\ntap %st005_01_175/cl_1\ntap %st005_01_175/cl_2\ntap %st005_01_175/cl_3\n"),
                       ask("state", bar({10, 0, 0, 0, 0}, 0)),
                       ask("get %st005_01_175.frame", 4),
                       ask("events", kAny),
                       road("tap %st005_01_175/cl_4\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {10, 11, 12, 0, 0}}}),
                       ask("get %st005_01_175.frame", 5)}},
        StageScenario{"SquirrelWaitsForTheLassoAndTheAxeCutsTheRope", 5,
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
                       ask("state", {{"items", {0, 11, 0, 0, 0}}})}}),
    scenarioName);

// --- stage 6 ---------------------------------------------------------------------

const std::string kIceCream = "tap %st006_02_188/cl_1\ntap %st006_02_188/cl_2\n";  // slot 0

INSTANTIATE_TEST_SUITE_P(
    Stage06, Stages04To06,
    ::testing::Values(
        StageScenario{"PressingTheCritterEmptyHandedFailsWithTheBarStillShown", 6,
                      {road(kIceCream + "tick\ntap %st006_chara_189/cl_1\n"),
                       ask("state", {{"items", {14, 0, 0, 0, 0}}, {"moveb_tf", true}}),
                       ask("get %st006_chara_189.frame", 2),
                       ask("get r509/itemframe.visible", true),
                       road("tick 89\n"),
                       ask("state", {{"overlay", nullptr}}),
                       road("tick\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}, {"items", {14, 0, 0, 0, 0}}}),
                       ask("get %st006_chara_189.frame", 3),
                       ask("get %st006_chara_189.item_num", 0)}},
        StageScenario{"TheDogTakesTheIceCreamAndTheOverlayLiesAboveEverything", 6,
                      {road(kIceCream + "page2\nsel 0\ntap %st006_01_185/cl_1\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                       ask("get %st006_01_185.frame", 2),
                       road("tick 89\n"),
                       ask("state", {{"overlay", nullptr}}),
                       road("tick\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}, {"index", kAboveNext}}},
                                     {"moveb_tf", true},  // play was never ended
                                     {"stmc_page", 2}}),
                       ask("get r509/adbt.index", kAny)}},
        StageScenario{"TheOvenEndsPlayAtOnceBackOnTheCrittersPage", 6,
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
                       ask("get r509/st001mc/chara.frame", 3)}}),
    scenarioName);

}  // namespace
}  // namespace hc::test
