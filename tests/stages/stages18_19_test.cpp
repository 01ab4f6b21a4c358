// Stages 18 and 19 played through the headless command line: the counted box
// strikes, the plaques and the burst of smoke of stage 18; the spring, the
// pond and its red water of stage 19.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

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

struct BreadCase {
    const char* label;
    int hits[3];  // strikes on box1, box2, box3 before the bread goes in
    int into;     // the box that takes it
    bool thaws;
};

void PrintTo(const BreadCase& c, std::ostream* os) { *os << c.label; }

class Stage18Bread : public ::testing::TestWithParam<BreadCase> {};

// The counts of all three boxes at the moment the bread goes in decide, in
// whichever box; a burn bursts smoke over that box halfway and leaves the
// stage with no bread to thaw.
TEST_P(Stage18Bread, ThawsOnlyAtZeroFourOneAndBurnsWithSmokeOtherwise) {
    const BreadCase& c = GetParam();
    const std::string box = kBox + std::to_string(c.into);
    const std::string fx = "r509/st001mc//@St18Ef2";
    std::string steps = kBread + "page2\nsel 0\n";
    for (int b = 0; b < 3; ++b) steps += strikes(b + 1, c.hits[b]);
    steps += "get " + kBox + "1.hit_count\nget " + kBox + "2.hit_count\nget " + kBox + "3.hit_count\n"
             "sel 1\ntap " + box + "/cl_1\ntap " + box + "/cl_2\nstate\nget " + box + ".frame\n"
             "tick 14\nget r509/st001mc.ef_mc\ntick\nget r509/st001mc.ef_mc\n";
    if (!c.thaws) steps += "get " + fx + ".x\nget " + fx + ".y\nget " + fx + ".index\n";
    steps += "tick 15\nget " + box + ".frame\n";
    if (!c.thaws) steps += "get " + fx + ".frame\n";
    steps += "tick\nget " + box + ".frame\nget r509/st001mc.ef_mc\n"
             "events\ntap " + box + (c.thaws ? "/cl_4" : "/cl_3") + "\nevents\nstate\nget " + box + ".frame\n"
             "get %st018_03_307.frame\n";
    const auto a = playStage(18, steps);
    ASSERT_EQ(a.size(), c.thaws ? 15u : 19u) << json(a).dump();
    EXPECT_EQ(a[0], c.hits[0]);
    EXPECT_EQ(a[1], c.hits[1]);
    EXPECT_EQ(a[2], c.hits[2]);
    EXPECT_EQ(a[3]["items"], json::array({53, 0, 0, 0, 0}));  // the bread used up, the mallet kept
    EXPECT_EQ(a[3]["item_s"], -1);
    EXPECT_EQ(a[4], c.thaws ? 8 : 4);
    EXPECT_TRUE(a[5].is_null()) << "no smoke before the burn's frame 16";
    std::size_t i = 6;
    if (c.thaws) {
        EXPECT_TRUE(a[i++].is_null());
    } else {
        EXPECT_EQ(a[i++], "r509/st001mc/@St18Ef2[0]");
        EXPECT_EQ(a[i++], 341 + 100 * (c.into - 1)) << "over the box that burns";
        EXPECT_EQ(a[i++], 250);
        EXPECT_EQ(a[i++], 10) << "the container's topmost child";
    }
    EXPECT_EQ(a[i++], c.thaws ? 8 : 4) << "one display frame before the bread is done";
    if (!c.thaws) {
        EXPECT_EQ(a[i++], 16);
    }
    EXPECT_EQ(a[i++], c.thaws ? 9 : 5);
    EXPECT_TRUE(a[i++].is_null()) << "the burst has taken itself off";
    EXPECT_EQ(itemGets(a[i++]), 2) << "the mallet and the bread, nothing since";
    EXPECT_EQ(itemGets(a[i++]), 1);
    EXPECT_EQ(a[i++]["items"], json::array({53, c.thaws ? 55 : 56, 0, 0, 0}));
    EXPECT_EQ(a[i++], c.thaws ? 10 : 6);
    EXPECT_EQ(a[i++], 4) << "there was one frozen bread only";
}

INSTANTIATE_TEST_SUITE_P(
    Stage18, Stage18Bread,
    ::testing::Values(BreadCase{"ThawsInBox1", {0, 4, 1}, 1, true},
                      BreadCase{"ThawsInAStruckBox", {0, 4, 1}, 3, true},
                      BreadCase{"BurnsWithOneStrikeTooMany", {0, 4, 2}, 2, false},
                      BreadCase{"BurnsWhenBox1WasStruck", {1, 4, 1}, 1, false},
                      BreadCase{"BurnsWhenPutInTooEarly", {0, 0, 0}, 3, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Opening and closing never count; a strike keeps the mallet selected and
// counts once per press, and the box takes no press until the strike hands it
// back.
TEST(Stage18, StrikesCountOnePerPressAndOpeningNeverCounts) {
    const std::string b = kBox + "2";
    const auto a = playStage(18, kBread + "page2\n"
                                          "tap " + b + "/cl_1\nget " + b + ".frame\ntap " + b + "/cl_2\nget " + b + ".frame\n"
                                          "sel 0\ntap " + b + "/cl_1\nget " + b + ".frame\nstate\n"
                                          "tap " + b + "/@st018_316\nget " + b + ".hit_count\n"  // mid-strike
                                          "tick 8\nget " + b + ".frame\ntick\nget " + b + ".frame\n"
                                          "tap " + b + "/cl_1\ntick 9\nget " + b + ".hit_count\n"
                                          // the bread opens the box, the mallet closes it again
                                          "sel 1\ntap " + b + "/cl_1\nget " + b + ".frame\n"
                                          "sel 0\ntap " + b + "/cl_2\nget " + b + ".frame\n"
                                          "get " + b + ".hit_count\nstate\n");
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(a[3]["item_s"], 0);
    EXPECT_EQ(a[3]["items"], json::array({53, 54, 0, 0, 0}));
    EXPECT_EQ(a[4], 1);
    EXPECT_EQ(a[5], 7);
    EXPECT_EQ(a[6], 2);
    EXPECT_EQ(a[7], 2);
    EXPECT_EQ(a[8], 3);
    EXPECT_EQ(a[9], 2);
    EXPECT_EQ(a[10], 2);
    EXPECT_EQ(a[11]["items"], json::array({53, 54, 0, 0, 0}));
    EXPECT_EQ(a[11]["item_s"], 0);
}

// Each plaque shows its own face once struck with the mallet, and only then.
TEST(Stage18, PlaquesTurnToTheirOwnFaceUnderTheMalletOnly) {
    playScenario({"PlaquesTurnToTheirOwnFaceUnderTheMalletOnly", 18,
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
                    ask("get r509/st001mc.st011_01_flg", 0)}});
}

}  // namespace
}  // namespace hc::test

namespace hc::test {
namespace {

using nlohmann::json;

// --- stage 19 --------------------------------------------------------------------

const std::string kHammer = "tap %st019_321/cl_2\n";                                   // slot 0
const std::string kRod = kHammer + "tap %st019_320/cl_1\ntap %st019_320/cl_2\n";     // slot 1
const std::string kOre = kRod + "sel 0\ntap %st019_323/cl_2\ntap %st019_323/cl_3\n";  // slot 2
// Fished at the spring with the rod of slot 1: the apple into slot 1, the rod into slot 3.
const std::string kSpringApple = kOre + "page2\nsel 1\ntap %st019_329/cl_2\ntick 31\ntap %st019_329/cl_3\n";
const std::string kPond = "%st019_325";

// The spring gives the apple and the rod back into the first two empty slots,
// in that order, with one chime; the apple can go back in and be fished again.
TEST(Stage19, SpringGivesTheAppleThenTheRodAndTakesTheAppleBack) {
    const std::string sp = "%st019_329";
    playScenario({"SpringGivesTheAppleThenTheRodAndTakesTheAppleBack", 19,
                   {road(kOre + "page2\nsel 1\ntap " + sp + "/cl_2\n"),
                    ask("state", {{"items", {57, 0, 58, 0, 0}}}),  // the rod used up
                    road("tick 30\n"),
                    ask("get " + sp + ".frame", 33),
                    road("tick\n"),
                    ask("get " + sp + ".frame", 34),
                    ask("events", kAny),
                    road("tap " + sp + "/cl_3\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", {57, 60, 58, 59, 0}}}),
                    ask("get " + sp + ".frame", 35),
                    road("sel 2\ntap " + sp + "/cl_4\n"),
                    ask("get " + sp + ".frame", 35),  // the ore will not go in
                    road("sel 1\ntap " + sp + "/cl_4\n"),
                    ask("get " + sp + ".frame", 2),
                    ask("state", bar({57, 0, 58, 59, 0})),
                    road("sel 3\ntap " + sp + "/cl_2\ntick 31\ntap " + sp + "/cl_3\n"),
                    ask("state", {{"items", {57, 60, 58, 59, 0}}})}});
}

// The hammer frees the ore and stays in the bar, deselected; the pond takes
// no rod before the apple lies in it, and no empty hand.
TEST(Stage19, HammerStaysAndThePondWaitsForTheApple) {
    const std::string rock = "%st019_323";
    playScenario({"HammerStaysAndThePondWaitsForTheApple", 19,
                   {road(kRod + "tap " + rock + "/cl_2\nsel 1\ntap " + rock + "/cl_2\n"),
                    ask("get " + rock + ".frame", 2),
                    road("sel 0\ntap " + rock + "/cl_2\n"),
                    ask("state", bar({57, 59, 0, 0, 0})),
                    ask("get " + rock + ".frame", 3),
                    road("tap " + rock + "/cl_3\npage2\ntap " + kPond + "/cl_2\nsel 1\ntap " + kPond + "/cl_2\n"),
                    ask("get " + kPond + ".frame", 2),
                    ask("state", bar({57, 59, 58, 0, 0}, 1)),
                    ask("get " + kPond + ".wapple_flg", false),
                    ask("get " + kPond + "/redwater.visible", false)}});
}

// The hammer, the ore and the rod share one failing run; the critter shows
// which of them it was given.
TEST(Stage19, ToolsShareOneRunButShowWhatWasFed) {
    const std::string ch = "%st019_331";
    playScenario({"ToolsShareOneRunButShowWhatWasFed", 19,
                   {road(kOre + "sel 2\ntap " + ch + "/cl_1\n"),
                    ask("get " + ch + ".frame", 14),
                    ask("get " + ch + ".item_num", 58),
                    road("tick\n"),
                    ask("get " + ch + "/@cha_127/item_mc.frame", 58)}});
}

struct PondCase {
    const char* label;
    std::string before;  // from kSpringApple, on page 2
    int rodSlot;
    bool red;
    std::vector<int> after;  // the bar once the catch is taken
};

void PrintTo(const PondCase& c, std::ostream* os) { *os << c.label; }

class Stage19Pond : public ::testing::TestWithParam<PondCase> {};

// Only the water's colour when the apple comes up, at frame 26, decides: the
// ore may go in before or after the apple, or after a first colourless catch.
TEST_P(Stage19Pond, TheAppleComesUpRedOnlyFromRedWater) {
    const PondCase& c = GetParam();
    const std::string p = kPond;
    playScenario({c.label, 19,
                   {road(kSpringApple + c.before + "sel " + std::to_string(c.rodSlot) + "\ntap " + p + "/cl_2\n"),
                    ask("get " + p + ".frame", 4),
                    road("tick 21\n"),
                    ask("get " + p + ".frame", 25),
                    road("tick\n"),
                    ask("get " + p + "/whiteapple.visible", !c.red),
                    ask("get " + p + "/redapple.visible", c.red),
                    road("tick 12\n"),
                    ask("get " + p + ".frame", 38),
                    road("tick\n"),
                    ask("get " + p + ".frame", 39),
                    ask("events", kAny),
                    road("tap " + p + "/cl_4\n"),
                    ask("events", itemSounds(1)),
                    ask("state", {{"items", json(c.after)}}),
                    ask("get " + p + ".frame", c.red ? 40 : 2),  // a colourless catch leaves the pond as it was
                    ask("get " + p + ".wapple_flg", c.red),
                    ask("get " + p + "/redwater.visible", c.red)}});  // red water stays red
}

const std::string kAppleIn = "sel 1\ntap %st019_325/cl_2\n";
const std::string kOreIn = "sel 2\ntap %st019_325/cl_2\n";

INSTANTIATE_TEST_SUITE_P(
    Stage19, Stage19Pond,
    ::testing::Values(PondCase{"ColourlessFromClearWater", kAppleIn, 3, false, {57, 60, 58, 59, 0}},
                      PondCase{"RedWithTheOreFirst", kOreIn + kAppleIn, 3, true, {57, 59, 61, 0, 0}},
                      PondCase{"RedWithTheOreAfterTheApple", kAppleIn + kOreIn, 3, true, {57, 59, 61, 0, 0}},
                      PondCase{"RedOnASecondFishingAfterTheOre",
                               kAppleIn + "sel 3\ntap %st019_325/cl_2\ntick 35\ntap %st019_325/cl_4\n" + kOreIn + kAppleIn,
                               3, true, {57, 59, 61, 0, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hc::test
