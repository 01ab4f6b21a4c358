// Stages 12 and 13 played through the headless command line: the bird, the
// basket and the fruit; the five pumpkins and the pepper plant.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages12To13 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages12To13, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 12 --------------------------------------------------------------------

const std::string kHutch = "tap %st012_240/cl_1\ntap %st012_240/cl_2\ntap %st012_240/cl_3\n";  // bird 0, basket 1
const std::string kLively = kHutch + "page2\nsel 0\ntap %st012_235/cl_1\ntick\ntap %st012_235/cl_2\n";  // slot 0
// The puddle at the tree's foot on page 2, where the basket goes and the fruit falls.
const std::string kAtThePuddle = "tap 256 318\n";

// Both birds play frames 8 to 10, and the critter holds the one it was given.
StageScenario fedBird(const char* label, const std::string& way, int id) {
    const std::string chara = "%st012_chara_244";
    return {label, 12,
            {road(way + "sel 0\ntap " + chara + "/cl_1\n"),
             ask("get " + chara + ".frame", 8),
             ask("get " + chara + ".item_num", id),
             road("tick\n"),
             ask("get " + chara + "/@cha_127/item_mc.frame", id)}};
}

INSTANTIATE_TEST_SUITE_P(
    Stage12, Stages12To13,
    ::testing::Values(
        StageScenario{"TheHutchGivesTheBirdAndTheBasketOnceEach", 12,
                      {road("tap %st012_240/cl_1\n"),
                       ask("get %st012_240.frame", 2),
                       road("tap %st012_240/cl_2\n"),
                       ask("events", itemSounds(1)),
                       road("tap %st012_240/cl_2\n"),
                       ask("events", lengthIs(0)),  // a second press on the bird's place
                       ask("state", {{"items", {32, 0, 0, 0, 0}}}),
                       ask("get %st012_240/bird.visible", false),
                       ask("get %st012_240/shadow2.visible", false),
                       ask("get %st012_240/cage.visible", true),
                       road("tap %st012_240/cl_3\ntap %st012_240/cl_3\ntap %st012_240/cl_2\n"),
                       ask("state", {{"items", {32, 34, 0, 0, 0}}}),
                       ask("get %st012_240/cage.visible", false),  // and they stay hidden
                       ask("get %st012_240/shadow1.visible", false),
                       ask("get %st012_240/bird.visible", false),
                       ask("get %st012_240.flag_1", true),
                       ask("get %st012_240.flag_2", true)}},
        StageScenario{"TheNestRestoresOnlyTheTiredBirdAndTheTreeTakesOnlyTheLivelyOne", 12,
                      {road(kHutch + "page2\nsel 0\ntap %st012_237/cl_1a\n" + kAtThePuddle),
                       ask("state", bar({32, 34, 0, 0, 0}, 0)),  // the tired bird neither on the fruit nor on the puddle
                       ask("get %st012_237.frame", 1),
                       road("sel 1\ntap %st012_235/cl_1\ntap %st012_237/cl_1a\n"),
                       ask("state", bar({32, 34, 0, 0, 0}, 1)),  // the basket neither in the nest nor on the fruit
                       ask("get %st012_235.frame", 1),
                       ask("get %st012_237.frame", 1),
                       road("sel 0\ntap %st012_235/cl_1\n"),
                       ask("state", bar({0, 34, 0, 0, 0})),
                       ask("get %st012_235.frame", 2),  // one display frame of the bird settling in
                       road("tick\n"),
                       ask("get %st012_235.frame", 3),
                       road("tick\n"),
                       ask("get %st012_235.frame", 3),
                       ask("events", kAny),
                       road("tap %st012_235/cl_2\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {33, 34, 0, 0, 0}}}),
                       ask("get %st012_235.frame", 4)}},
        StageScenario{"TheBasketOverThePuddleCatchesTheFruit", 12,
                      {road(kLively + "sel 1\ntap %st012_237/cl_1b\n"),
                       ask("state", bar({33, 0, 0, 0, 0})),
                       ask("get %st012_237/cage.visible", true),
                       ask("get %st012_237.cage_flg", true),
                       ask("get %st012_237.frame", 1),
                       // the lively bird is for the fruit, not the puddle
                       road("sel 0\n" + kAtThePuddle),
                       ask("state", bar({33, 0, 0, 0, 0}, 0)),
                       ask("get %st012_237.frame", 1),
                       road("tap %st012_237/cl_1a\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                       ask("get %st012_237.frame", 4),
                       ask("get %st012_237/cage.visible", true),
                       road("tap %st012_237/cl_3\n"),
                       ask("state", {{"items", {36, 0, 0, 0, 0}}}),
                       ask("get %st012_237.frame", 5),
                       ask("get %st012_237/cage.visible", true)}},  // the empty basket stays under the tree
        StageScenario{"WithoutTheBasketTheFruitFallsInTheMudAndOnlyFailureIsLeft", 12,
                      {road(kLively + "sel 0\ntap %st012_237/cl_1a\n"),
                       ask("state", {{"items", {0, 34, 0, 0, 0}}}),
                       ask("get %st012_237.frame", 2),
                       ask("get %st012_237/cage.visible", false),
                       // the fallen fruit, whatever is selected
                       road("sel 1\n" + kAtThePuddle),
                       ask("state", bar({35, 34, 0, 0, 0}, 1)),
                       ask("get %st012_237.frame", 3),
                       // and then the basket is refused
                       road("sel 1\n" + kAtThePuddle),
                       ask("state", bar({35, 34, 0, 0, 0}, 1)),
                       ask("get %st012_237.frame", 3),
                       ask("get %st012_237/cage.visible", false),
                       ask("get %st012_237.cage_flg", false)}},
        fedBird("TheTiredBirdFedShowsThatBird", kHutch, 32),
        fedBird("TheLivelyBirdFedShowsThatBird", kLively + "page1\n", 33),
        // A retry after the failure starts the stage exactly as its button does.
        StageScenario{"RetryAfterTheMudLeavesNoTrace", 12,
                      {ask("dump r509/st001mc", kAny),
                       road(kLively + "sel 0\ntap %st012_237/cl_1a\ntap %st012_237/cl_2\npage1\nsel 0\n"
                            "tap %st012_chara_244/cl_1\nwait 6.5\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}, {"clear_stage", 29}}),
                       road("tap r509/@GameOver/retry_cl\ntick\n"),
                       ask("dump r509/st001mc", kAsBefore),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}, {"overlays", lengthIs(0)}, {"moveb_tf", true}})}}),
    scenarioName);

// --- stage 13 --------------------------------------------------------------------

const std::string kPumpkins = "tap %st013_01_247[0]/cl_1\ntap %st013_01_247[1]/cl_1\npage2\n"
                              "tap %st013_01_247[2]/cl_1\ntap %st013_01_247[3]/cl_1\ntap %st013_01_247[4]/cl_1\n";

INSTANTIATE_TEST_SUITE_P(
    Stage13, Stages12To13,
    ::testing::Values(
        StageScenario{"EveryPumpkinFillsOneSlotAndEachPressGivesExactlyOne", 13,
                      {road(kPumpkins + "tick\n"),
                       ask("state", {{"items", {37, 37, 37, 37, 37}}}),  // five pumpkins fill the bar
                       ask("get %st013_01_247[0].frame", 2),
                       ask("get %st013_01_247[4].frame", 2),
                       ask("events", kAny),
                       road("tap %st013_246/cl_1\n"),
                       ask("events", lengthIs(0u)),
                       ask("get %st013_246.frame", 1),  // nothing selected
                       road("sel 3\ntap %st013_246/cl_1\n"),
                       ask("state", bar({37, 37, 37, 0, 37})),
                       ask("get %st013_246.frame", 2),
                       road("tap %st013_246/cl_2\n"),
                       ask("get %st013_246.frame", 2),  // selection used up with it
                       road("sel 0\ntap %st013_246/cl_2\nsel 4\ntap %st013_246/cl_3\nsel 1\ntap %st013_246/cl_4\n"),
                       ask("state", {{"items", {0, 0, 37, 0, 0}}}),
                       ask("get %st013_246.frame", 5),
                       road("sel 2\ntap %st013_246/cl_5\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                       ask("get %st013_246.frame", 6),
                       ask("events", kAny),
                       road("tap %st013_246/cl_6\n"),
                       ask("events", itemSounds(1)),
                       ask("state", {{"items", {38, 0, 0, 0, 0}}}),  // the first free slot
                       ask("get %st013_246.frame", 7)}}),
    scenarioName);

}  // namespace
}  // namespace hc::test
