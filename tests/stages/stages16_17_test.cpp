// Stages 16 and 17: the springs and the pear, the geyser; the marble run's
// switches, its three routes and the box. Played through the headless
// command line as scenarios, and in-process where a test reaches into the
// game between taps: the switches' random start, the press areas under the
// rolling ball, an item from outside the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

const std::string kStage = "r509/st001mc";

class Stages16To17 : public ::testing::TestWithParam<StageScenario> {};

TEST_P(Stages16To17, PlayAsTheirTablesTell) { playScenario(GetParam()); }

// --- stage 16 ------------------------------------------------------------------

const std::string kDrill = "%st016_280";
const std::string kPear = "%st016_290";
const std::string kGeyser = "%st016_287";
// Indexed from 0 while the clip names count from 1, which is why the messages print w + 1.
const std::string kSpring[] = {kStage + "/w1", kStage + "/w2", kStage + "/w3"};

// Per spring, `presses`: 0 leaves it undrilled, 1 drills it (the drill
// selected), each more raises the water, on the hotspot of its frame. The
// pear comes only with one, two and three drops.
StageScenario springs(const char* label, std::vector<int> presses, bool pear) {
    std::vector<Step> steps{road("tap " + kDrill + "/cl_1\npage2\n")};
    for (std::size_t w = 0; w < 3; ++w) {
        std::string way;
        for (int i = 0; i < presses[w]; ++i)
            way += (i == 0 ? "sel 0\ntap " + kSpring[w] + "/cl_1\n"
                           : "tap " + kSpring[w] + "/cl_" + std::to_string((i - 1) % 3 + 2) + "\n");
        const int level = presses[w] == 0 ? 0 : (presses[w] - 1) % 3 + 1;
        for (Step s : {road(way), ask("get " + kSpring[w] + ".water_flg", level),
                       ask("get " + kSpring[w] + ".frame", level + 2)})
            steps.push_back(s);
    }
    for (Step s : {ask("events", kAny),
                   road("tap " + kPear + "/cl_1\n"),
                   ask("state", {{"items", pear ? std::vector<int>{49, 50, 0, 0, 0} : std::vector<int>{49, 0, 0, 0, 0}}}),
                   ask("get " + kPear + ".frame", pear ? 2 : 1),
                   ask("events", lengthIs(pear ? 1 : 0))})  // the chime, or nothing at all
        steps.push_back(s);
    return {label, 16, steps};
}

INSTANTIATE_TEST_SUITE_P(
    Stage16Springs, Stages16To17,
    ::testing::Values(springs("OneTwoThree", {1, 2, 3}, true),
                      springs("ThreeTwoOne", {3, 2, 1}, false),
                      springs("LastSpringNotDrilled", {1, 2, 0}, false),
                      springs("AllThree", {3, 3, 3}, false),
                      springs("LastOneShort", {1, 2, 2}, false),
                      springs("RoundPastThreeBackToOne", {4, 5, 6}, true),
                      springs("NoneDrilled", {0, 0, 0}, false)),
    scenarioName);

INSTANTIATE_TEST_SUITE_P(
    Stage16, Stages16To17,
    ::testing::Values(
        StageScenario{"OnlyTheDrillOpensASpringAndThenAnyPressRaisesIt", 16,
                      {road("tap " + kDrill + "/cl_1\n"),
                       ask("get " + kDrill + ".frame", 2),
                       road("page2\ntap " + kSpring[0] + "/cl_1\n"),
                       ask("get " + kSpring[0] + ".frame", 2),  // nothing selected
                       road("sel 0\ntap " + kSpring[0] + "/cl_1\n"),
                       ask("get " + kSpring[0] + ".frame", 3),
                       ask("state", bar({49, 0, 0, 0, 0})),  // the drill stays, deselected
                       road("tap " + kSpring[0] + "/cl_2\n"    // no drill selected needed any more
                            "sel 0\ntap " + kSpring[0] + "/cl_3\n"),  // nor does a selected drill hurt
                       ask("get " + kSpring[0] + ".frame", 5),
                       ask("state", {{"item_s", 0}}),
                       road("tap " + kSpring[0] + "/cl_4\n"),
                       ask("get " + kSpring[0] + ".frame", 3),
                       ask("get " + kSpring[0] + ".water_flg", 1)}},
        StageScenario{"TheGeyserThrowsTheCritterOffWithTheBarAndArrowsStillShown", 16,
                      {road("tap " + kDrill + "/cl_1\ntap " + kGeyser + "/cl_1\n"),
                       ask("get " + kGeyser + ".frame", 2),  // nothing selected: the stone stays
                       ask("get " + kStage + "/chara1.visible", true),
                       road("sel 0\ntap " + kGeyser + "/cl_1\n"),
                       ask("get " + kStage + "/chara1.visible", false),  // at once
                       ask("get " + kGeyser + ".frame", 3),
                       ask("state", {{"item_s", -1}}),
                       road("tick 27\n"),
                       ask("get " + kGeyser + ".frame", 30),
                       ask("state", {{"overlay", nullptr}}),
                       road("tick\n"),
                       ask("get " + kGeyser + ".frame", 31),
                       ask("state", {{"overlays", lengthIs(1)},
                                     {"overlay", {{"class", "GameOver"}, {"index", kTopOfNext}}},  // the topmost child
                                     {"items", {49, 0, 0, 0, 0}},  // play was never ended
                                     {"moveb_tf", true}}),
                       ask("dump r509", kAny),
                       ask("get r509/itemframe.visible", true),
                       road("tick 30\n"),
                       ask("get " + kGeyser + ".frame", 31),  // it rests there
                       ask("state", {{"overlays", lengthIs(1)}})}}),
    scenarioName);

// --- stage 17 ------------------------------------------------------------------

const std::string kBall = "%st017_294";
const std::string kFunnel = "%st017_03_299";
const std::string kBox = kStage + "/box1";
const std::string kBoxRun = kFunnel + "/@st017_302";
const std::string kCupRun = kFunnel + "/@st017_303";
std::string corn(int k) { return kStage + "/corn" + std::to_string(k); }

// Takes the ball from the shelf of page 2 into slot 0 and lets it go with the
// switches set so; this seed starts both off.
std::string letGo(bool upper, bool lower) {
    return "page2\ntap " + kBall + "/cl_1\n" + (upper ? "tap " + corn(1) + "/cl_1\n" : "") +
           (lower ? "tap " + corn(2) + "/cl_1\n" : "");
}
Step switchIs(int k, bool on) { return ask("get " + corn(k) + ".corn_flg", on); }
const Step kLetGo = road("sel 0\ntap " + kFunnel + "/cl_1\n");

// The switches at the moment of letting go choose the run: `funnelFrame` is
// where the funnel shows once the ball is let go.
StageScenario route(const char* label, bool upper, bool lower, int funnelFrame) {
    return {label, 17,
            {road(letGo(upper, lower)),
             switchIs(1, upper),
             switchIs(2, lower),
             kLetGo,
             ask("state", bar({0, 0, 0, 0, 0})),  // the ball is used up
             road("tick\n"),
             ask("get " + kFunnel + ".frame", funnelFrame),
             ask("dump " + kFunnel, holdsClass("st017_302", funnelFrame == 44)),
             ask("dump " + kFunnel, holdsClass("st017_303", funnelFrame == 45))}};
}

INSTANTIATE_TEST_SUITE_P(Stage17Routes, Stages16To17,
                         ::testing::Values(route("UpperOnLowerOff", true, false, 3),
                                           route("UpperOnLowerOn", true, true, 3),
                                           route("BothOff", false, false, 44),
                                           route("LowerOn", false, true, 45)),
                         scenarioName);

INSTANTIATE_TEST_SUITE_P(
    Stage17, Stages16To17,
    ::testing::Values(
        StageScenario{"TheBallOnTheCritterEndsPlayOnTheLeftPage", 17,
                      {road(letGo(true, false)),
                       switchIs(1, true),
                       switchIs(2, false),
                       kLetGo,
                       ask("get " + kFunnel + ".frame", 2),  // plays on from where it stands
                       road("tick 7\n"),
                       ask("get " + kFunnel + ".frame", 9),
                       ask("state", {{"stmc_page", 2}}),
                       road("tick\n"),
                       ask("get " + kFunnel + ".frame", 10),
                       ask("state", {{"stmc_page", 1}}),
                       road("tick 13\n"),
                       ask("get " + kFunnel + ".frame", 23),
                       ask("get " + kStage + "/chara1.visible", true),
                       ask("state", {{"moveb_tf", true}}),
                       road("tick\n"),
                       ask("get " + kStage + "/chara1.visible", false),
                       ask("state", {{"moveb_tf", false}}),
                       ask("get r509/itemframe.visible", false),
                       road("tick 18\n"),
                       ask("get " + kFunnel + ".frame", 42),
                       ask("state", {{"overlay", nullptr}}),
                       road("tick\n"),
                       ask("get " + kFunnel + ".frame", 43),
                       ask("state", {{"overlays", lengthIs(1)},
                                     {"overlay", {{"class", "GameOver"}, {"index", kTopOfNext}}}}),  // above the ad button
                       ask("dump r509", kAny),
                       road("tick 20\n"),
                       ask("get " + kFunnel + ".frame", 43)}},
        StageScenario{"TheBoxRunTurnsTheViewThereAndBackAndOpensTheBox", 17,
                      {road(letGo(false, false)),
                       switchIs(1, false),
                       switchIs(2, false),
                       kLetGo,
                       ask("get " + kBoxRun + ".frame", 1),
                       road("tick 6\n"),
                       ask("state", {{"stmc_page", 2}}),
                       road("tick\n"),
                       ask("get " + kBoxRun + ".frame", 8),
                       ask("state", {{"stmc_page", 1}}),
                       road("tick 16\n"),
                       ask("get " + kBoxRun + ".frame", 24),
                       ask("state", {{"stmc_page", 2}}),
                       road("tick 10\n"),
                       ask("get " + kBox + ".frame", 2),
                       road("tick\n"),
                       ask("get " + kBoxRun + ".frame", 35),
                       ask("get " + kBox + ".frame", 3),
                       road("tick 20\n"),
                       ask("get " + kBoxRun + ".frame", 43),
                       ask("get " + kFunnel + ".frame", 44),  // no second ball
                       road("tap " + kBox + "/cl_2\n"),
                       ask("state", {{"items", {52, 0, 0, 0, 0}}}),
                       ask("get " + kBox + ".frame", 4)}},
        StageScenario{"TheClosedBoxRattlesAndTheRunStillOpensItMidRattle", 17,
                      {road("page2\ntap " + kBox + "/cl_1\n"),
                       ask("get " + kBox + ".frame", 5),
                       road("tick 8\n"),
                       ask("get " + kBox + ".frame", 13),
                       road("tick\n"),
                       ask("get " + kBox + ".frame", 2),  // back through frame 14 at once
                       road("tick 5\n"),
                       ask("get " + kBox + ".frame", 2),
                       road("tap " + kBall + "/cl_1\n"),
                       switchIs(1, false),
                       switchIs(2, false),
                       kLetGo,
                       road("tick 30\n"                      // the run at its frame 31
                            "tap " + kBox + "/cl_1\ntick 4\n"),  // the run reaches its frame 35 with the box on its frame 9
                       ask("get " + kBoxRun + ".frame", 35),
                       ask("get " + kBox + ".frame", 3),
                       road("tick 15\n"),
                       ask("get " + kBox + ".frame", 3)}},
        StageScenario{"TheCupRunGivesTheBallBackForAnotherRoute", 17,
                      {road(letGo(false, true)),
                       switchIs(1, false),
                       switchIs(2, true),
                       kLetGo,
                       road("tick 6\n"),
                       ask("state", {{"stmc_page", 2}}),
                       road("tick\n"),
                       ask("get " + kCupRun + ".frame", 8),
                       ask("state", {{"stmc_page", 1}}),
                       road("tap " + corn(1) + "/cl_1\n"),  // switches flip while it runs
                       switchIs(1, true),
                       road("tick 21\n"),
                       ask("get " + kCupRun + ".frame", 29),
                       road("tick 10\n"),
                       ask("get " + kCupRun + ".frame", 29),  // the ball lies ready
                       ask("get " + kFunnel + ".frame", 45),
                       ask("events", kAny),
                       road("tap " + kCupRun + "/cl_1\n"),
                       ask("state", {{"items", {51, 0, 0, 0, 0}}}),
                       ask("events", lengthIs(1)),
                       ask("get " + kFunnel + ".frame", 2),
                       ask("dump " + kFunnel, holdsClass("st017_303", false)),
                       road("page2\ntap " + corn(1) + "/cl_2\ntap " + corn(2) + "/cl_2\n"),
                       switchIs(1, false),
                       switchIs(2, false),
                       kLetGo,
                       road("tick\n"),
                       ask("get " + kFunnel + ".frame", 44),
                       ask("dump " + kFunnel, holdsClass("st017_302"))}}),
    scenarioName);

// --- stage 17 in-process -----------------------------------------------------------

// The game on stage 17, with the steps the in-process tests use. Every tap
// must land on what it aims at, so a picture lying over a hotspot shows up.
struct Play {
    GameFixture f;
    Play() {
        f.toStage(17);
        f.tick();
    }
    shell::R509& g() { return f.g(); }
    engine::DisplayObject& at(const std::string& path) {
        auto* obj = f.at(path);
        if (!obj) throw std::runtime_error("nothing at " + path);
        return *obj;
    }
    void tap(const std::string& path) { EXPECT_EQ(f.tap(path), at(path).path()) << "tap " << path; }
    int frame(const std::string& path) { return f.clipAt(path).currentFrame(); }
    int field(const std::string& path, const std::string& name) { return at(path).intVar(name); }
    // Select slot n once the bar shows what was just picked up.
    void select(int slot) {
        f.tick();
        tap("r509/item_mc" + std::to_string(slot));
        ASSERT_EQ(g().item_s, slot);
    }
    void page(int n) {
        tap(n == 2 ? "r509/right_m" : "r509/left_m");
        f.tick(14);
    }
    std::vector<int> items() {
        std::vector<int> ids;
        for (const auto& slot : g().itemh_arr) ids.push_back(slot ? slot->id : 0);
        return ids;
    }
};

using Ids = std::vector<int>;

const std::string kBallAt = kStage + "/@st017_294";
const std::string kFunnelAt = kStage + "/@st017_03_299";

bool switchOn(Play& p, const std::string& name) { return p.field(kStage + "/" + name, "corn_flg") != 0; }

void setSwitch(Play& p, const std::string& name, bool on) {
    // A press flips the switch, so it is tapped only when its state differs from the wanted one.
    // The hotspot depends on the present state: cl_1 turns it on, cl_2 turns it off.
    if (switchOn(p, name) != on) p.tap(kStage + "/" + name + (on ? "/cl_1" : "/cl_2"));
    ASSERT_EQ(switchOn(p, name), on);
}

// Takes the ball from the shelf (page 2) and lets it go with the switches set so.
void letGo(Play& p, bool upper, bool lower) {
    if (p.frame(kBallAt) == 2) p.tap(kBallAt + "/cl_1");
    ASSERT_NO_FATAL_FAILURE(setSwitch(p, "corn1", upper));
    ASSERT_NO_FATAL_FAILURE(setSwitch(p, "corn2", lower));
    const Ids held = p.items();
    const auto ball = std::find(held.begin(), held.end(), 51);
    ASSERT_NE(ball, held.end());
    ASSERT_NO_FATAL_FAILURE(p.select(static_cast<int>(ball - held.begin())));
    p.tap(kFunnelAt + "/cl_1");
}

TEST(Stage17, SwitchesStartAtRandomAndFlipAtEveryPress) {
    Play p;
    int on[2] = {0, 0};
    const int entries = 24;
    for (int i = 0; i < entries; ++i) {
        for (int k = 0; k < 2; ++k) {
            const std::string sw = kStage + (k ? "/corn2" : "/corn1");
            const bool flag = p.field(sw, "corn_flg") != 0;
            EXPECT_EQ(p.frame(sw), flag ? 3 : 2);
            EXPECT_EQ(p.field(sw, "num"), flag ? 1 : 0);
            on[k] += flag;
        }
        p.f.overOverlayReady();
        p.tap("r509/@GameOver/retry_cl");
        p.f.tick(2);
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(on[k], 0) << "switch " << k + 1;
        EXPECT_LT(on[k], entries) << "switch " << k + 1;
    }
    p.page(2);
    const bool was = switchOn(p, "corn1");
    for (int i = 0; i < 3; ++i) p.tap(kStage + "/corn1/cl_" + std::to_string(switchOn(p, "corn1") ? 2 : 1));
    EXPECT_EQ(switchOn(p, "corn1"), !was);
    EXPECT_EQ(p.frame(kStage + "/corn1"), was ? 2 : 3);
}

struct RouteCase {
    const char* label;
    bool upper, lower;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.label; }

class Routes : public ::testing::TestWithParam<RouteCase> {};

// The switches flip at any time, also while a run rolls the ball over them:
// every point of a switch's press area reaches the switch in every frame of
// every run that the view rests on their page (the arrows lie over a page
// while it slides).
TEST_P(Routes, TheRollingBallLeavesTheSwitchesPressable) {
    const RouteCase& c = GetParam();
    Play p;
    p.page(2);
    ASSERT_NO_FATAL_FAILURE(letGo(p, c.upper, c.lower));
    int checked = 0;
    for (int frame = 0; frame < 45; ++frame) {
        const bool resting = p.at(kStage).x == -320;
        for (const char* name : {"corn1", "corn2"}) {
            if (!resting) break;
            const std::string area = kStage + "/" + name + (switchOn(p, name) ? "/cl_2" : "/cl_1");
            const engine::Rect r = p.at(area).worldBounds();
            // A grid inside the ellipse's inscribed square.
            const double half = r.w / 2 / 1.5;
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j) {
                    const double x = r.x + r.w / 2 + half * i / 2, y = r.y + r.h / 2 + half * j / 2;
                    auto* hit = p.f.game->runtime().hitTest(x, y);
                    ++checked;
                    ASSERT_EQ(hit ? hit->path() : "", area) << "frame " << frame << " at " << x << "," << y;
                }
        }
        if (frame == 4) p.tap(kStage + "/corn2/cl_" + std::string(switchOn(p, "corn2") ? "2" : "1"));
        p.f.tick();
    }
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Stage17, Routes,
                         ::testing::Values(RouteCase{"UpperOnLowerOff", true, false},
                                           RouteCase{"UpperOnLowerOn", true, true},
                                           RouteCase{"BothOff", false, false},
                                           RouteCase{"LowerOn", false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The water cannot be in hand with the ball in play; brought in from outside,
// it is refused.
TEST(Stage17, TheFunnelWantsTheBallOnly) {
    Play p;
    p.page(2);
    p.tap(kFunnelAt + "/cl_1");  // nothing selected
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnelAt), 2);
    p.tap(kBallAt + "/cl_1");
    EXPECT_EQ(p.frame(kBallAt), 3);
    p.g().itemh_arr[1] = p.g().record(52);
    p.select(1);
    p.tap(kFunnelAt + "/cl_1");
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnelAt), 2);
    EXPECT_EQ(p.items(), (Ids{51, 52, 0, 0, 0}));
    EXPECT_EQ(p.g().item_s, 1);
}

}  // namespace
}  // namespace hc::test
