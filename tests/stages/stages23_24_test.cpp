// Stages 23 and 24 played through the headless command line: the canvases
// and the one judgement of stage 23, the snip order and the seed pod of
// stage 24.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

class Stages23To24 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages23To24, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 23 --------------------------------------------------------------------

// The three brushes: green (71) in slot 0, red (72) in 1, orange (73) in 2.
const std::string kBrushes = "tap %st023_388/cl_1\ntap %st023_390/cl_1\ntap %st023_391/cl_1\n";
const std::string kBox = "%st023_397";

// The canvases painted so, (canvas 1..3, brush slot 0..2: green, red, orange),
// then one press on the box reads all three: it shows frame `shows` and
// exactly one item comes of it, taken at `hotspot`, and the box rests empty
// for good afterwards.
StageScenario judge(const char* label, std::vector<std::pair<int, int>> painted, int shows, const char* hotspot,
                    int item) {
    std::string way = kBrushes + "page2\n";
    std::vector<int> flags(3, 0), after{71, 72, 73, 0, 0};
    for (const auto& [canvas, slot] : painted) {
        way += "tap r509/item_mc" + std::to_string(slot) + "\ntap r509/st001mc/p" + std::to_string(canvas) + "/cl_1\n";
        flags[static_cast<std::size_t>(canvas - 1)] = slot + 1;
        after[static_cast<std::size_t>(slot)] = 0;
    }
    *std::find(after.begin(), after.end(), 0) = item;
    return {label, 23,
            {road(way),
             ask("get r509/st001mc/p1.paint_flg", flags[0]),
             ask("get r509/st001mc/p2.paint_flg", flags[1]),
             ask("get r509/st001mc/p3.paint_flg", flags[2]),
             road("page1\ntap " + kBox + "/cl_1\n"),
             ask("get " + kBox + ".frame", shows),
             ask("events", kAny),
             road("tap " + kBox + "/" + hotspot + "\n"),
             ask("events", itemSounds(1)),
             ask("state", {{"items", after}}),
             ask("get " + kBox + ".frame", 4)}};  // spent
}

INSTANTIATE_TEST_SUITE_P(
    Stage23Judge, Stages23To24,
    ::testing::Values(judge("NothingPainted", {}, 5, "cl_3", 75),
                      judge("AllThreeInTheirColours", {{1, 0}, {2, 1}, {3, 2}}, 3, "cl_2", 94),
                      judge("OnlyTheFirstGreen", {{1, 0}}, 6, "cl_4", 93),
                      judge("OnlyTheSecondRed", {{2, 1}}, 7, "cl_5", 4),
                      judge("OnlyTheThirdOrange", {{3, 2}}, 8, "cl_6", 6),
                      judge("OnlyTheSecondButGreen", {{2, 0}}, 5, "cl_3", 75),
                      judge("SecondRedAndThirdOrange", {{2, 1}, {3, 2}}, 5, "cl_3", 75),
                      judge("AllThreeInOtherColours", {{1, 1}, {2, 2}, {3, 0}}, 5, "cl_3", 75)),
    scenarioName);

INSTANTIATE_TEST_SUITE_P(
    Stage23, Stages23To24,
    ::testing::Values(
        // A painted canvas has no place for another brush: the brush stays selected.
        StageScenario{"APaintedCanvasIgnoresEveryFurtherBrush", 23,
                      {road(kBrushes + "page2\ntap r509/item_mc0\ntap r509/st001mc/p1/cl_1\ntap r509/item_mc1\n"
                            "tap 61 210\n"),
                       ask("state", bar({0, 72, 73, 0, 0}, 1)),
                       ask("get r509/st001mc/p1.paint_flg", 1),
                       ask("get r509/st001mc/p1.frame", 3)}},
        // The fruit set: the critter's run stops on frame 18 and the floor cracks
        // under it; the crack's frame 43 lays the failure over everything.
        StageScenario{"TheFruitSetCracksTheFloorAndTheCrackEndsPlay", 23,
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
                       ask("state", {{"overlays", lengthIs(1u)}})}}),
    scenarioName);

// --- stage 24 --------------------------------------------------------------------

const std::string kShears = "tap %st024_03_416/cl_2\n";  // slot 0
const std::string kMc = "r509/st001mc";
const char* const kHoles[] = {"", "%st024_400", "%st024_408", "%st024_411"};
const std::string kThird = kHoles[3];

// The shears selected again (they stay in slot 0) and one snip: no display frame passes.
std::string snip(int hole) { return "tap r509/item_mc0\ntap " + std::string(kHoles[hole]) + "/cl_1\n"; }
std::string snipCord() { return "tap r509/item_mc0\ntap %st024_413/cl_1\n"; }
std::string ticks(int n) { return n > 0 ? "tick " + std::to_string(n) + "\n" : ""; }

// Holes snipped `before` hole 3, then (display frames after hole 3's snip,
// hole) `after` it, before its judging, and a hole snipped `late`, after the
// judging, or 0; `judged`: hole_arr as the judging reads it. Hole 3 judges on
// entering its frame 33, thirty display frames after its own snip, and reads
// the whole order: only 1, 2, 3 earns the cup noodles.
StageScenario order(const char* label, std::vector<int> before, std::vector<std::pair<int, int>> after, int late,
                    const std::string& judged, bool noodles) {
    std::string way = kShears + "page2\n";
    for (int h : before) way += snip(h);
    way += snip(3);
    int t = 0;
    for (const auto& [at, h] : after) {
        way += ticks(at - t) + snip(h);
        t = at;
    }
    std::vector<Step> steps{road(way + ticks(29 - t)),
                            ask("get " + kThird + ".frame", 32),  // one display frame before the judging
                            ask("get " + kMc + ".hole_arr", judged),
                            road("tick\n"),
                            ask("get " + kThird + ".frame", noodles ? 34 : 42)};
    if (late) {
        steps.push_back(road(snip(late)));
        steps.push_back(ask("get " + std::string(kHoles[late]) + ".frame", 3));  // a late snip still plays
    }
    for (Step s : {road("tick 6\n"),
                   ask("get " + kThird + ".frame", noodles ? 40 : 48),
                   ask("events", itemSounds(1)),  // the shears' chime, and none for a snip
                   road("tap " + kThird + (noodles ? "/cl_2" : "/cl_3") + "\n"),
                   ask("events", itemSounds(1)),
                   ask("state", bar({76, noodles ? 77 : 78, 0, 0, 0})),  // the shears are never used up
                   ask("get " + kThird + ".frame", noodles ? 41 : 49)})
        steps.push_back(s);
    if (late) {
        // the late snip is written, and counts for nothing
        steps.push_back(ask("get " + kMc + ".hole_arr", judged + "," + std::to_string(late)));
        steps.push_back(road("tick 7\n"));
        steps.push_back(ask("get " + std::string(kHoles[late]) + ".frame", 16));
    } else {
        steps.push_back(ask("get " + kMc + ".hole_arr", judged));
    }
    return {label, 24, steps};
}

INSTANTIATE_TEST_SUITE_P(
    Stage24Order, Stages23To24,
    ::testing::Values(order("OneTwoThree", {1, 2}, {}, 0, "1,2,3", true),
                      order("ThreeAlone", {}, {}, 0, "3", false),
                      order("TwoOneThree", {2, 1}, {}, 0, "2,1,3", false),
                      order("ThreeFirstThenOneAndTwoInTheWait", {}, {{5, 1}, {20, 2}}, 0, "3,1,2", false),
                      order("OneThreeThenTwoJustBeforeTheJudging", {1}, {{29, 2}}, 0, "1,3,2", false),
                      order("OneThreeAndTwoAfterTheJudging", {1}, {}, 2, "1,3", false)),
    scenarioName);

const std::string kPod = kMc + "/pod";

INSTANTIATE_TEST_SUITE_P(
    Stage24, Stages23To24,
    ::testing::Values(
        // The shears only ever deselect: each snip needs them selected again, and
        // the critter, the pond and a snipped hole ignore them.
        StageScenario{"TheShearsStayInTheBarAndNeedSelectingForEachSnip", 24,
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
                       ask("get " + kMc + ".hole_arr", "1,2")}},
        // The cord: its snip (frames 3 to 16), then the pod's run (3 to 21), at whose
        // end play is over; the critter fails 3 s later from frame 10.
        StageScenario{"SnippingTheCordDropsThePodOnTheCritter", 24,
                      {road(kShears + "tick\n" + snipCord()),
                       ask("get %st024_413.frame", 3),
                       ask("state", bar({76, 0, 0, 0, 0})),
                       road("tick 13\n"),
                       ask("get %st024_413.frame", 16),
                       ask("get " + kPod + ".frame", 3),  // the pod starts when the cord's run ends
                       road("tick 17\n"),
                       ask("get " + kPod + ".frame", 20),
                       ask("state", {{"items", {76, 0, 0, 0, 0}}, {"moveb_tf", true}}),  // play goes on while the pod falls
                       road("tick\n"),
                       ask("get " + kPod + ".frame", 21),
                       ask("get " + kPod + ".visible", false),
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
                       ask("get %st024_417.frame", 10)}},  // a last frame rests
        // Fed in the pod's fall, the cup noodles hide the pod, which still ends its
        // run: the critter is sent to frame 9 and its timer, counting since the feed,
        // runs on, so the failure shows 3 s after the feed and no clear ever comes.
        StageScenario{"NoodlesFedWhileThePodFallsStillFail", 24,
                      {road(kShears + "page2\n" + snip(1) + snip(2) + snip(3) + "tick 36\ntap " + kThird + "/cl_2\n"
                            "page1\n" + snipCord() + "tick 20\ntap r509/item_mc1\ntap %st024_417/cl_1\n"),
                       ask("get %st024_417.frame", 5),
                       ask("get " + kPod + ".visible", false),  // hidden by the feed
                       ask("get " + kPod + ".frame", 10),  // and still falling
                       ask("state", {{"items", {0, 0, 0, 0, 0}}}),
                       road("tick 11\n"),
                       ask("get " + kPod + ".frame", 21),
                       ask("get %st024_417.frame", 9),
                       road("tick 78\n"),
                       ask("get %st024_417.frame", 9),  // not restarted by frame 9
                       ask("state", {{"overlay", nullptr}}),
                       road("tick\n"),
                       ask("get %st024_417.frame", 10),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}}),
                       road("tick 120\n"),
                       ask("state", {{"overlays", lengthIs(1u)}})}},  // no clear overlay ever
        // Feeding hides the pod before anything else; a retry brings it back with
        // an empty snip order.
        StageScenario{"TheMudBallFailsAndARetryStartsAfresh", 24,
                      {ask("dump " + kMc, kAny),
                       road(kShears + "page2\n" + snip(3) + snip(2) + "tick 36\ntap " + kThird + "/cl_3\npage1\nsel 1\n"
                            "tap %st024_417/cl_1\n"),
                       ask("get " + kMc + "/pod.visible", false),
                       ask("get %st024_417.item_num", 78),
                       road("wait 6.5\n"),
                       ask("state", {{"overlay", {{"class", "GameOver"}}}}),
                       road("tap r509/@GameOver/retry_cl\ntick\n"),
                       ask("dump " + kMc, kAsBefore),
                       ask("get " + kMc + ".hole_arr", ""),
                       ask("state", {{"items", {0, 0, 0, 0, 0}}})}}),
    scenarioName);

}  // namespace
}  // namespace hc::test
