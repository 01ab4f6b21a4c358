// Stages 10 and 11 played through the headless command line: the stove that
// the critter's chili fire lights, and the drawing surface that takes one tool.
// Feeding and its timing: feed_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages10To11 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages10To11, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 10 --------------------------------------------------------------------

const std::string kChara10 = "%st010_chara_222";
const std::string kStove = "r509/st001mc/stove";
const std::string kFlag10 = "get r509/st001mc.st010_01_flg";
// The chili in slot 0 and the firewood in slot 1, back on page 1.
const std::string kBoth = "page2\ntap %st010_002_221/cl_1\ntap %st010_box_219/cl_1\ntap %st010_box_219/cl_2\npage1\n";
const std::string kWoodIn = kBoth + "sel 1\ntap %st010_220/cl_1\n";
// Points on the critter and on the stove, for presses where no hotspot is armed.
const std::string kOnTheCritter = "tap 74 303\n";
const std::string kOnTheStove = "tap 215 240\n";

INSTANTIATE_TEST_SUITE_P(
    Stage10, Stages10To11,
    ::testing::Values(
        StageScenario{"TheStoveTakesOnlyTheFirewoodAndTheCritterWaitsForASelection", 10,
                      {road(kBoth + "tap " + kChara10 + "/cl_1\n"),
                       ask("get " + kChara10 + ".frame", 1),  // nothing selected: the critter waits
                       road("sel 0\n"),
                       ask("events", kAny),
                       road("tap %st010_220/cl_1\n"),
                       ask("events", lengthIs(0)),  // the chili is no fuel
                       ask("state", bar({25, 26, 0, 0, 0}, 0)),
                       ask("get " + kStove + ".frame", 1),
                       ask(kFlag10, 0),
                       road("sel 1\ntap %st010_220/cl_1\n"),
                       ask("state", bar({25, 0, 0, 0, 0})),
                       ask("get " + kStove + ".frame", 2),
                       ask(kFlag10, 1),
                       road(kOnTheStove),
                       ask("get " + kStove + ".frame", 2)}},  // laid but cold: no soup to take
        // The chili over the laid firewood: play goes on, the critter breathes
        // fire for two delays, the stove is lit on the display frame the second
        // one ends, and the critter is back waiting with a fresh timer.
        StageScenario{"TheChiliFireLightsTheStoveAndHandsPlayBack", 10,
                      {road(kWoodIn + "sel 0\ntap " + kChara10 + "/cl_1\n"),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", true}, {"overlay", nullptr}}),
                       ask("get " + kChara10 + ".frame", 8),
                       ask("get " + kChara10 + ".item_num", 25),
                       ask("get r509/itemframe.visible", true),
                       road("tick 89\n"),
                       ask("get " + kChara10 + ".frame", 8),
                       road("tick\n"),
                       ask("get " + kChara10 + ".frame", 9),
                       // presses and page turns while it breathes fire
                       road(kOnTheCritter),
                       ask("get " + kChara10 + ".frame", 9),
                       road(kOnTheStove),
                       ask("get " + kStove + ".frame", 2),  // the soup is not there before the fire
                       road("page2\n"),
                       ask("state", {{"stmc_page", 2}}),
                       road("page1\ntick 61\n"),
                       ask("get " + kChara10 + ".frame", 9),
                       ask("get " + kStove + ".frame", 2),
                       road("tick\n"),
                       ask("get " + kChara10 + ".frame", 1),
                       ask("get " + kStove + ".frame", 3),
                       ask("get " + kChara10 + ".timer", {{"running", false}, {"seconds", 3.0}}),
                       ask(kFlag10, 1),
                       road("tap %st010_220/cl_2\n"),
                       ask("state", {{"items", {27, 0, 0, 0, 0}}, {"overlay", nullptr}}),
                       ask("get " + kStove + ".frame", 4)}},
        // After the clear, a retry finds the stove cold and empty again.
        StageScenario{"ARetryAfterTheSoupStartsWithTheStoveCold", 10,
                      {road(kWoodIn + "sel 0\ntap " + kChara10 + "/cl_1\nwait 6\ntap %st010_220/cl_2\n"
                            "sel 0\ntap " + kChara10 + "/cl_1\nwait 7\n"),
                       ask("state", {{"overlay", {{"class", "GameClear"}}}}),
                       road("tap r509/@GameClear/retry_cl\ntick\n"),
                       ask("state", {{"overlays", lengthIs(0)}, {"items", {0, 0, 0, 0, 0}}}),
                       ask("get " + kStove + ".frame", 1),
                       ask(kFlag10, 0),
                       ask("get " + kChara10 + ".frame", 1)}}),
    scenarioName);

// --- stage 11 --------------------------------------------------------------------

const std::string kSheet = "get %st011_228.frame";
const std::string kFlag11 = "get r509/st001mc.st011_01_flg";

// The sheet takes the first tool used on it (slot `tool`), gives its apple
// once, and then refuses the other tool, which stays selected. The pencil
// comes from the stand with no selection needed and the coloured pencils from
// the tin, one press to open it first: slots 0 and 1.
StageScenario sheet(const char* label, int tool, int flag, int drawn, int apple, const char* take) {
    const int other = 1 - tool;
    std::vector<int> used{28, 29, 0, 0, 0};
    used[static_cast<std::size_t>(tool)] = 0;
    std::vector<int> after = used;
    after[static_cast<std::size_t>(tool)] = apple;
    return {label, 11,
            {road("page2\ntap %st011_penstand_229/cl_1\ntap %st011_box_227/cl_1\n"),
             ask("state", {{"items", {28, 0, 0, 0, 0}}}),  // the tin's first press only opens it
             road("tap %st011_box_227/cl_2\npage1\ntap %st011_228/cl_1\n"),
             ask(kSheet, 1),  // nothing selected
             road("sel " + std::to_string(tool) + "\ntap %st011_228/cl_1\n"),
             ask("state", bar(used)),
             ask(kSheet, drawn),  // the apple on it
             ask(kFlag11, flag),
             ask("events", kAny),
             road("tap %st011_228/" + std::string(take) + "\n"),
             ask("events", itemSounds(1)),
             ask("state", {{"items", after}}),
             ask(kSheet, drawn + 1),
             road("sel " + std::to_string(other) + "\n"),
             ask("events", kAny),
             road("tap 225 156\n"),
             ask("events", lengthIs(0)),  // the other tool on the sheet
             ask("state", bar(after, other)),
             ask(kSheet, drawn + 1),
             ask(kFlag11, flag)}};
}

INSTANTIATE_TEST_SUITE_P(Stage11, Stages10To11,
                         ::testing::Values(sheet("PencilFirst", 0, 1, 2, 30, "cl_2"),
                                           sheet("ColouredPencilsFirst", 1, 2, 4, 31, "cl_3")),
                         scenarioName);

}  // namespace
}  // namespace hc::test
