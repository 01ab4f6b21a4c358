// Stages 10 and 11 played through the headless command line: the stove that
// the critter's chili fire lights, and the drawing surface that takes one tool.
// Feeding and its timing: feed_test.cpp.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

// --- stage 10 --------------------------------------------------------------------

const std::string kChara10 = "%st010_chara_222";
const std::string kStove = "r509/st001mc/stove";
const std::string kFlag10 = "get r509/st001mc.st010_01_flg\n";
// The chili in slot 0 and the firewood in slot 1, back on page 1.
const std::string kBoth = "page2\ntap %st010_002_221/cl_1\ntap %st010_box_219/cl_1\ntap %st010_box_219/cl_2\npage1\n";
const std::string kWoodIn = kBoth + "sel 1\ntap %st010_220/cl_1\n";
// Points on the critter and on the stove, for presses where no hotspot is armed.
const std::string kOnTheCritter = "tap 74 303\n";
const std::string kOnTheStove = "tap 215 240\n";

TEST(Stage10, TheStoveTakesOnlyTheFirewoodAndTheCritterWaitsForASelection) {
    const auto a = playStage(10, kBoth + "tap " + kChara10 + "/cl_1\nget " + kChara10 + ".frame\n" +
                                     "sel 0\nevents\ntap %st010_220/cl_1\nevents\nstate\nget " + kStove + ".frame\n" +
                                     kFlag10 + "sel 1\ntap %st010_220/cl_1\nstate\nget " + kStove + ".frame\n" + kFlag10 +
                                     kOnTheStove + "get " + kStove + ".frame\n");
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[0], 1) << "nothing selected: the critter waits";
    EXPECT_EQ(a[2].size(), 0u) << "the chili is no fuel: " << a[2].dump();
    EXPECT_EQ(a[3]["items"], items({25, 26, 0, 0, 0}));
    EXPECT_EQ(a[3]["item_s"], 0);
    EXPECT_EQ(a[4], 1);
    EXPECT_EQ(a[5], 0);
    EXPECT_EQ(a[6]["items"], items({25, 0, 0, 0, 0}));
    EXPECT_EQ(a[6]["item_s"], -1);
    EXPECT_EQ(a[7], 2);
    EXPECT_EQ(a[8], 1);
    EXPECT_EQ(a[9], 2) << "laid but cold: no soup to take";
}

// The chili over the laid firewood: play goes on, the critter breathes fire
// for two delays, the stove is lit on the display frame the second one ends,
// and the critter is back waiting with a fresh timer.
TEST(Stage10, TheChiliFireLightsTheStoveAndHandsPlayBack) {
    const std::string frame = "get " + kChara10 + ".frame\n";
    const auto a = playStage(10, kWoodIn + "sel 0\ntap " + kChara10 + "/cl_1\nstate\n" + frame + "get " + kChara10 +
                                     ".item_num\nget r509/itemframe.visible\n"
                                     "tick 89\n" + frame + "tick\n" + frame +
                                     // presses and page turns while it breathes fire
                                     kOnTheCritter + frame + kOnTheStove + "get " + kStove + ".frame\n" +
                                     "page2\nstate\npage1\n"
                                     "tick 61\n" + frame + "get " + kStove + ".frame\n" +
                                     "tick\n" + frame + "get " + kStove + ".frame\nget " + kChara10 + ".timer\n" + kFlag10 +
                                     "tap %st010_220/cl_2\nstate\nget " + kStove + ".frame\n");
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[0]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[0]["item_s"], -1);
    EXPECT_EQ(a[0]["moveb_tf"], true);
    EXPECT_TRUE(a[0]["overlay"].is_null());
    EXPECT_EQ(a[1], 8);
    EXPECT_EQ(a[2], 25);
    EXPECT_EQ(a[3], true);
    EXPECT_EQ(a[4], 8);
    EXPECT_EQ(a[5], 9);
    EXPECT_EQ(a[6], 9) << "a press on the critter while it breathes fire";
    EXPECT_EQ(a[7], 2) << "the soup is not there before the fire";
    EXPECT_EQ(a[8]["stmc_page"], 2);
    EXPECT_EQ(a[9], 9);
    EXPECT_EQ(a[10], 2);
    EXPECT_EQ(a[11], 1);
    EXPECT_EQ(a[12], 3);
    EXPECT_EQ(a[13]["running"], false);
    EXPECT_EQ(a[13]["seconds"], 3.0);
    EXPECT_EQ(a[14], 1);
    EXPECT_EQ(a[15]["items"], items({27, 0, 0, 0, 0}));
    EXPECT_TRUE(a[15]["overlay"].is_null());
    EXPECT_EQ(a[16], 4);
}

// After the clear, a retry finds the stove cold and empty again.
TEST(Stage10, ARetryAfterTheSoupStartsWithTheStoveCold) {
    const auto a = playStage(10, kWoodIn + "sel 0\ntap " + kChara10 + "/cl_1\nwait 6\ntap %st010_220/cl_2\n"
                                     "sel 0\ntap " + kChara10 + "/cl_1\nwait 7\nstate\ntap r509/@GameClear/retry_cl\n"
                                     "tick\nstate\nget " + kStove + ".frame\n" + kFlag10 + "get " + kChara10 + ".frame\n");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0]["overlay"]["class"], "GameClear");
    EXPECT_EQ(a[1]["overlays"].size(), 0u);
    EXPECT_EQ(a[1]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[2], 1);
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 1);
}


// --- stage 11 --------------------------------------------------------------------

// The pencil from the stand (no selection needed) and the coloured pencils
// from the tin (one press to open it first): slots 0 and 1, back on page 1.
const std::string kTools = "page2\ntap %st011_penstand_229/cl_1\ntap %st011_box_227/cl_1\nstate\n"
                           "tap %st011_box_227/cl_2\npage1\n";
const std::string kSheet = "get %st011_228.frame\n";
const std::string kFlag11 = "get r509/st001mc.st011_01_flg\n";

struct SheetCase {
    const char* label;
    int tool, other;  // slots
    int flag;
    int drawn;        // the sheet's frame with the apple on it
    int apple;
    const char* take;
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.label; }

class Stage11Sheet : public ::testing::TestWithParam<SheetCase> {};

// The sheet takes the first tool used on it, gives its apple once, and then
// refuses the other tool, which stays selected.
TEST_P(Stage11Sheet, TakesTheFirstToolOnceAndRefusesTheOther) {
    const SheetCase& c = GetParam();
    const std::string tool = std::to_string(c.tool), other = std::to_string(c.other);
    const auto a = playStage(11, kTools + "tap %st011_228/cl_1\n" + kSheet + "sel " + tool + "\ntap %st011_228/cl_1\nstate\n" +
                                     kSheet + kFlag11 + "events\ntap %st011_228/" + c.take + "\nevents\nstate\n" + kSheet +
                                     "sel " + other + "\nevents\ntap 225 156\nevents\nstate\n" + kSheet + kFlag11);
    ASSERT_EQ(a.size(), 14u);
    EXPECT_EQ(a[0]["items"], items({28, 0, 0, 0, 0})) << "the tin's first press only opens it";
    EXPECT_EQ(a[1], 1) << "nothing selected";
    json bar = items({28, 29, 0, 0, 0});
    bar[static_cast<std::size_t>(c.tool)] = 0;
    EXPECT_EQ(a[2]["items"], bar);
    EXPECT_EQ(a[2]["item_s"], -1);
    EXPECT_EQ(a[3], c.drawn);
    EXPECT_EQ(a[4], c.flag);
    EXPECT_EQ(itemGets(a[6]), 1);
    bar[static_cast<std::size_t>(c.tool)] = c.apple;
    EXPECT_EQ(a[7]["items"], bar);
    EXPECT_EQ(a[8], c.drawn + 1);
    EXPECT_EQ(a[10].size(), 0u) << "the other tool on the sheet: " << a[10].dump();
    EXPECT_EQ(a[11]["items"], bar);
    EXPECT_EQ(a[11]["item_s"], c.other);
    EXPECT_EQ(a[12], c.drawn + 1);
    EXPECT_EQ(a[13], c.flag);
}

INSTANTIATE_TEST_SUITE_P(Stage11, Stage11Sheet,
                         ::testing::Values(SheetCase{"PencilFirst", 0, 1, 1, 2, 30, "cl_2"},
                                           SheetCase{"ColouredPencilsFirst", 1, 0, 2, 4, 31, "cl_3"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hc::test
