// Stages 23 and 24 played through the headless command line: the canvases
// and the one judgement of stage 23, the snip order and the seed pod of
// stage 24.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

using nlohmann::json;

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

// --- stage 23 --------------------------------------------------------------------

// The three brushes: green (71) in slot 0, red (72) in 1, orange (73) in 2.
const std::string kBrushes = "tap %st023_388/cl_1\ntap %st023_390/cl_1\ntap %st023_391/cl_1\n";
const std::string kBox = "%st023_397";

struct JudgeCase {
    const char* label;
    std::vector<std::pair<int, int>> painted;  // (canvas 1..3, brush slot 0..2: green, red, orange)
    int shows;                                 // the box's frame after its one press
    const char* hotspot;                       // where the offered item is taken
    int item;
};

void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.label; }

class Stage23Judge : public ::testing::TestWithParam<JudgeCase> {};

// One press reads the three canvases; exactly one item comes of it, and the
// box rests empty for good afterwards.
TEST_P(Stage23Judge, TheBoxGivesOneItemForTheCanvasesAsTheyAre) {
    const JudgeCase& c = GetParam();
    std::string steps = kBrushes + "page2\n";
    for (const auto& [canvas, slot] : c.painted)
        steps += "tap r509/item_mc" + std::to_string(slot) + "\ntap r509/st001mc/p" + std::to_string(canvas) + "/cl_1\n";
    steps += "get r509/st001mc/p1.paint_flg\nget r509/st001mc/p2.paint_flg\nget r509/st001mc/p3.paint_flg\n"
             "page1\ntap " + kBox + "/cl_1\nget " + kBox + ".frame\nevents\ntap " + kBox + "/" + c.hotspot +
             "\nevents\nstate\nget " + kBox + ".frame\n";
    const auto a = playStage(23, steps);
    ASSERT_EQ(a.size(), 8u) << json(a).dump();
    std::vector<int> flags(3, 0), bar{71, 72, 73, 0, 0};
    for (const auto& [canvas, slot] : c.painted) {
        flags[static_cast<std::size_t>(canvas - 1)] = slot + 1;
        bar[static_cast<std::size_t>(slot)] = 0;
    }
    *std::find(bar.begin(), bar.end(), 0) = c.item;
    EXPECT_EQ(a[0], flags[0]);
    EXPECT_EQ(a[1], flags[1]);
    EXPECT_EQ(a[2], flags[2]);
    EXPECT_EQ(a[3], c.shows);
    EXPECT_EQ(itemGets(a[5]), 1);
    EXPECT_EQ(a[6]["items"], json(bar));
    EXPECT_EQ(a[7], 4) << "spent";
}

INSTANTIATE_TEST_SUITE_P(
    Stage23, Stage23Judge,
    ::testing::Values(JudgeCase{"NothingPainted", {}, 5, "cl_3", 75},
                      JudgeCase{"AllThreeInTheirColours", {{1, 0}, {2, 1}, {3, 2}}, 3, "cl_2", 94},
                      JudgeCase{"OnlyTheFirstGreen", {{1, 0}}, 6, "cl_4", 93},
                      JudgeCase{"OnlyTheSecondRed", {{2, 1}}, 7, "cl_5", 4},
                      JudgeCase{"OnlyTheThirdOrange", {{3, 2}}, 8, "cl_6", 6},
                      JudgeCase{"OnlyTheSecondButGreen", {{2, 0}}, 5, "cl_3", 75},
                      JudgeCase{"SecondRedAndThirdOrange", {{2, 1}, {3, 2}}, 5, "cl_3", 75},
                      JudgeCase{"AllThreeInOtherColours", {{1, 1}, {2, 2}, {3, 0}}, 5, "cl_3", 75}),
    [](const auto& info) { return std::string(info.param.label); });

// A painted canvas has no place for another brush: the brush stays selected.
TEST(Stage23, APaintedCanvasIgnoresEveryFurtherBrush) {
    playScenario({"APaintedCanvasIgnoresEveryFurtherBrush", 23,
                   {road(kBrushes + "page2\ntap r509/item_mc0\ntap r509/st001mc/p1/cl_1\ntap r509/item_mc1\n"
                         "tap 61 210\n"),
                    ask("state", bar({0, 72, 73, 0, 0}, 1)),
                    ask("get r509/st001mc/p1.paint_flg", 1),
                    ask("get r509/st001mc/p1.frame", 3)}});
}

// The fruit set: the critter's run stops on frame 18 and the floor cracks
// under it; the crack's frame 43 lays the failure over everything.
TEST(Stage23, TheFruitSetCracksTheFloorAndTheCrackEndsPlay) {
    playScenario({"TheFruitSetCracksTheFloorAndTheCrackEndsPlay", 23,
                   {road(kBrushes + "page2\ntap r509/item_mc0\ntap r509/st001mc/p1/cl_1\ntap r509/item_mc1\n"
                         "tap r509/st001mc/p2/cl_1\ntap r509/item_mc2\ntap r509/st001mc/p3/cl_1\npage1\ntap " + kBox +
                         "/cl_1\ntap " + kBox + "/cl_2\nsel 0\ntap %st023_398/cl_1\n"),
                    ask("get %st023_398.frame", 17),
                    ask("state", {{"items", {0, 0, 0, 0, 0}}, {"moveb_tf", false}}),
                    ask("get r509/st001mc/crack1.frame", 2),  // the floor rests whole until the critter's run ends
                    road("tick 89\n"),
                    ask("get %st023_398.frame", 17),
                    road("tick\n"),
                    ask("get %st023_398.frame", 18),
                    ask("get r509/st001mc/crack1.frame", 4),  // played from frame 3 by the timer's step, and on with that display frame
                    road("tick 38\n"),
                    ask("get r509/st001mc/crack1.frame", 42),
                    ask("state", {{"overlay", nullptr}}),  // frame 18 adds no overlay itself
                    road("tick\n"),
                    ask("get r509/st001mc/crack1.frame", 43),
                    ask("state", {{"overlay", {{"class", "GameOver"}, {"index", kAboveNext}}}}),  // above everything
                    ask("get r509/adbt.index", kAny),
                    road("tick 90\n"),
                    ask("get %st023_398.frame", 18),
                    ask("state", {{"overlays", lengthIs(1u)}})}});
}

// --- stage 24 --------------------------------------------------------------------

const std::string kShears = "tap %st024_03_416/cl_2\n";  // slot 0
const std::string kMc = "r509/st001mc";
const char* const kHoles[] = {"", "%st024_400", "%st024_408", "%st024_411"};
const std::string kThird = kHoles[3];

// The shears selected again (they stay in slot 0) and one snip: no display frame passes.
std::string snip(int hole) { return "tap r509/item_mc0\ntap " + std::string(kHoles[hole]) + "/cl_1\n"; }
std::string snipCord() { return "tap r509/item_mc0\ntap %st024_413/cl_1\n"; }
std::string ticks(int n) { return n > 0 ? "tick " + std::to_string(n) + "\n" : ""; }

struct OrderCase {
    const char* label;
    std::vector<int> before;                // holes snipped before hole 3
    std::vector<std::pair<int, int>> after;  // (display frames after hole 3's snip, hole), before its judging
    int late;                               // a hole snipped after the judging, or 0
    const char* judged;                     // hole_arr as the judging reads it
    bool noodles;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.label; }

class Stage24Order : public ::testing::TestWithParam<OrderCase> {};

// Hole 3 judges on entering its frame 33, thirty display frames after its own
// snip, and reads the whole order: only 1, 2, 3 earns the cup noodles.
TEST_P(Stage24Order, TheThirdHoleJudgesTheWholeOrderThirtyFramesAfterItsSnip) {
    const OrderCase& c = GetParam();
    std::string steps = kShears + "page2\n";
    for (int h : c.before) steps += snip(h);
    steps += snip(3);
    int t = 0;
    for (const auto& [at, h] : c.after) {
        steps += ticks(at - t) + snip(h);
        t = at;
    }
    steps += ticks(29 - t) + "get " + kThird + ".frame\nget " + kMc + ".hole_arr\ntick\nget " + kThird +
             ".frame\n";
    if (c.late) steps += snip(c.late) + "get " + kHoles[c.late] + ".frame\n";
    steps += "tick 6\nget " + kThird + ".frame\nevents\ntap " + kThird + (c.noodles ? "/cl_2" : "/cl_3") +
             "\nevents\nstate\nget " + kThird + ".frame\nget " + kMc + ".hole_arr\n";
    if (c.late) steps += "tick 7\nget " + std::string(kHoles[c.late]) + ".frame\n";
    const auto a = playStage(24, steps);
    ASSERT_EQ(a.size(), c.late ? 11u : 9u) << json(a).dump();
    std::size_t i = 0;
    EXPECT_EQ(a[i++], 32) << "one display frame before the judging";
    EXPECT_EQ(a[i++], c.judged);
    EXPECT_EQ(a[i++], c.noodles ? 34 : 42);
    if (c.late) {
        EXPECT_EQ(a[i++], 3) << "a late snip still plays";
    }
    EXPECT_EQ(a[i++], c.noodles ? 40 : 48);
    EXPECT_EQ(itemGets(a[i++]), 1) << "the shears' chime, and none for a snip";
    EXPECT_EQ(itemGets(a[i++]), 1);
    EXPECT_EQ(a[i]["items"], items({76, c.noodles ? 77 : 78, 0, 0, 0})) << "the shears are never used up";
    EXPECT_EQ(a[i++]["item_s"], -1);
    EXPECT_EQ(a[i++], c.noodles ? 41 : 49);
    if (c.late) {
        EXPECT_EQ(a[i++], std::string(c.judged) + "," + std::to_string(c.late)) << "the late snip is written, and counts for nothing";
        EXPECT_EQ(a[i++], 16);
    } else {
        EXPECT_EQ(a[i++], c.judged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stage24, Stage24Order,
    ::testing::Values(OrderCase{"OneTwoThree", {1, 2}, {}, 0, "1,2,3", true},
                      OrderCase{"ThreeAlone", {}, {}, 0, "3", false},
                      OrderCase{"TwoOneThree", {2, 1}, {}, 0, "2,1,3", false},
                      OrderCase{"ThreeFirstThenOneAndTwoInTheWait", {}, {{5, 1}, {20, 2}}, 0, "3,1,2", false},
                      OrderCase{"OneThreeThenTwoJustBeforeTheJudging", {1}, {{29, 2}}, 0, "1,3,2", false},
                      OrderCase{"OneThreeAndTwoAfterTheJudging", {1}, {}, 2, "1,3", false}),
    [](const auto& info) { return std::string(info.param.label); });

// The shears only ever deselect: each snip needs them selected again, and
// the critter, the pond and a snipped hole ignore them.
TEST(Stage24, TheShearsStayInTheBarAndNeedSelectingForEachSnip) {
    playScenario({"TheShearsStayInTheBarAndNeedSelectingForEachSnip", 24,
                   {road(kShears + "tap %st024_413/cl_1\n"),
                    ask("get %st024_413.frame", 2),  // nothing selected
                    road("sel 0\ntap %st024_417/cl_1\n"),
                    ask("state", {{"items", {76, 0, 0, 0, 0}}, {"item_s", 0}, {"moveb_tf", true}}),  // the critter leaves the selection alone
                    ask("get %st024_417.frame", 1),
                    road("page2\ntap %st024_401/cl_2\n"),
                    ask("state", {{"item_s", 0}}),  // the pond only takes a fishing rod
                    road("tap %st024_400/cl_1\n"),
                    ask("state", bar({76, 0, 0, 0, 0})),
                    ask("get %st024_400.frame", 3),
                    road("tap %st024_408/cl_1\n"),
                    ask("get %st024_408.frame", 2),  // deselected by the snip
                    ask("get " + kMc + ".hole_arr", "1"),
                    road("tick 20\n"),
                    ask("get %st024_400.frame", 16),
                    road(snip(2)),
                    ask("get " + kMc + ".hole_arr", "1,2")}});
}

// The cord: its snip (frames 3 to 16), then the pod's run (3 to 21), at whose
// end play is over; the critter fails 3 s later from frame 10.
TEST(Stage24, SnippingTheCordDropsThePodOnTheCritter) {
    const std::string pod = kMc + "/pod";
    playScenario({"SnippingTheCordDropsThePodOnTheCritter", 24,
                   {road(kShears + "tick\n" + snipCord()),
                    ask("get %st024_413.frame", 3),
                    ask("state", bar({76, 0, 0, 0, 0})),
                    road("tick 13\n"),
                    ask("get %st024_413.frame", 16),
                    ask("get " + pod + ".frame", 3),  // the pod starts when the cord's run ends
                    road("tick 17\n"),
                    ask("get " + pod + ".frame", 20),
                    ask("state", {{"items", {76, 0, 0, 0, 0}}, {"moveb_tf", true}}),  // play goes on while the pod falls
                    road("tick\n"),
                    ask("get " + pod + ".frame", 21),
                    ask("get " + pod + ".visible", false),
                    ask("get %st024_417.frame", 9),
                    ask("state", {{"items", {0, 0, 0, 0, 0}}, {"moveb_tf", false}, {"overlay", nullptr}}),
                    ask("get r509/right_m.visible", false),
                    road("tick 89\n"),
                    ask("get %st024_417.frame", 9),
                    ask("state", {{"overlay", nullptr}}),
                    road("tick\n"),
                    ask("get %st024_417.frame", 10),
                    ask("state", {{"overlay", {{"class", "GameOver"}}}, {"overlays", lengthIs(1u)}}),
                    road("tick 60\n"),
                    ask("get %st024_417.frame", 10)}});  // a last frame rests
}

// Fed in the pod's fall, the cup noodles hide the pod, which still ends its
// run: the critter is sent to frame 9 and its timer, counting since the feed,
// runs on, so the failure shows 3 s after the feed and no clear ever comes.
TEST(Stage24, NoodlesFedWhileThePodFallsStillFail) {
    const std::string pod = kMc + "/pod";
    playScenario({"NoodlesFedWhileThePodFallsStillFail", 24,
                   {road(kShears + "page2\n" + snip(1) + snip(2) + snip(3) + "tick 36\ntap " + kThird + "/cl_2\n"
                         "page1\n" + snipCord() + "tick 20\ntap r509/item_mc1\ntap %st024_417/cl_1\n"),
                    ask("get %st024_417.frame", 5),
                    ask("get " + pod + ".visible", false),  // hidden by the feed
                    ask("get " + pod + ".frame", 10),  // and still falling
                    ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                    road("tick 11\n"),
                    ask("get " + pod + ".frame", 21),
                    ask("get %st024_417.frame", 9),
                    road("tick 78\n"),
                    ask("get %st024_417.frame", 9),  // not restarted by frame 9
                    ask("state", {{"overlay", nullptr}}),
                    road("tick\n"),
                    ask("get %st024_417.frame", 10),
                    ask("state", {{"overlay", {{"class", "GameOver"}}}}),
                    road("tick 120\n"),
                    ask("state", {{"overlays", lengthIs(1u)}})}});  // no clear overlay ever
}

// Feeding hides the pod before anything else; a retry brings it back with
// an empty snip order.
TEST(Stage24, TheMudBallFailsAndARetryStartsAfresh) {
    const auto a = playStage(24, "dump " + kMc + "\n" + kShears + "page2\n" + snip(3) + snip(2) +
                                     "tick 36\ntap " + kThird + "/cl_3\npage1\nsel 1\ntap %st024_417/cl_1\n"
                                     "get " + kMc + "/pod.visible\nget %st024_417.item_num\nwait 6.5\nstate\n"
                                     "tap r509/@GameOver/retry_cl\ntick\ndump " + kMc + "\nstate\n");
    ASSERT_EQ(a.size(), 6u) << json(a).dump();
    EXPECT_EQ(a[1], false);
    EXPECT_EQ(a[2], 78);
    EXPECT_EQ(a[3]["overlay"]["class"], "GameOver");
    EXPECT_EQ(a[4], a[0]);
    EXPECT_EQ(a[4]["fields"]["hole_arr"], "");
    EXPECT_EQ(a[5]["items"], items({0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace hc::test
