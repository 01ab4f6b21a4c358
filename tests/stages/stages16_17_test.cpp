// Stages 16 and 17 played in-process through real taps: the springs and the
// pear, the geyser; the marble run's switches, its three routes and the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

const std::string kStage = "r509/st001mc";

// The game on one stage, with the steps every scenario here uses. Every tap
// must land on what it aims at, so a picture lying over a hotspot shows up.
struct Play {
    GameFixture f;
    explicit Play(int stage) {
        f.toStage(stage);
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
    // Index among the game clip's children of the failure overlay made last, or -1.
    int overIndex() {
        const auto s = app::stateJson(&g());
        if (s["overlay"].is_null() || s["overlay"]["class"] != "GameOver") return -1;
        return s["overlay"]["index"].get<int>();
    }
};

using Ids = std::vector<int>;

// --- stage 16 ------------------------------------------------------------------

const std::string kDrill = kStage + "/@st016_280";
const std::string kPear = kStage + "/@st016_290";
const std::string kGeyser = kStage + "/@st016_287";
const std::string kSpring[] = {kStage + "/w1", kStage + "/w2", kStage + "/w3"};

// The hotspot a spring answers on in its frame.
std::string springSpot(Play& p, int w) {
    const int frame = p.frame(kSpring[w]);
    return kSpring[w] + "/cl_" + std::to_string(frame - 1);
}

struct SpringsCase {
    const char* label;
    int presses[3];  // per spring: 0 leaves it undrilled, 1 drills it, each more raises the water
    bool pear;
};

void PrintTo(const SpringsCase& c, std::ostream* os) { *os << c.label; }

class Springs : public ::testing::TestWithParam<SpringsCase> {};

TEST_P(Springs, ThePearComesOnlyWithOneTwoAndThreeDrops) {
    const SpringsCase& c = GetParam();
    Play p(16);
    p.tap(kDrill + "/cl_1");
    p.page(2);
    for (int w = 0; w < 3; ++w) {
        for (int i = 0; i < c.presses[w]; ++i) {
            if (i == 0) p.select(0);
            p.tap(springSpot(p, w));
        }
        const int level = c.presses[w] == 0 ? 0 : (c.presses[w] - 1) % 3 + 1;
        EXPECT_EQ(p.field(kSpring[w], "water_flg"), level) << "spring " << w + 1;
        EXPECT_EQ(p.frame(kSpring[w]), level + 2) << "spring " << w + 1;
    }
    p.f.takeEvents();
    p.tap(kPear + "/cl_1");
    EXPECT_EQ(p.items(), c.pear ? (Ids{49, 50, 0, 0, 0}) : (Ids{49, 0, 0, 0, 0}));
    EXPECT_EQ(p.frame(kPear), c.pear ? 2 : 1);
    EXPECT_EQ(p.f.takeEvents().size(), c.pear ? 1u : 0u);  // the chime, or nothing at all
}

INSTANTIATE_TEST_SUITE_P(
    Stage16, Springs,
    ::testing::Values(SpringsCase{"OneTwoThree", {1, 2, 3}, true},
                      SpringsCase{"ThreeTwoOne", {3, 2, 1}, false},
                      SpringsCase{"LastSpringNotDrilled", {1, 2, 0}, false},
                      SpringsCase{"AllThree", {3, 3, 3}, false},
                      SpringsCase{"LastOneShort", {1, 2, 2}, false},
                      SpringsCase{"RoundPastThreeBackToOne", {4, 5, 6}, true},
                      SpringsCase{"NoneDrilled", {0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Stage16, OnlyTheDrillOpensASpringAndThenAnyPressRaisesIt) {
    Play p(16);
    p.tap(kDrill + "/cl_1");
    EXPECT_EQ(p.frame(kDrill), 2);
    p.page(2);
    p.tap(kSpring[0] + "/cl_1");  // nothing selected
    EXPECT_EQ(p.frame(kSpring[0]), 2);
    p.select(0);
    p.tap(kSpring[0] + "/cl_1");
    EXPECT_EQ(p.frame(kSpring[0]), 3);
    EXPECT_EQ(p.items(), (Ids{49, 0, 0, 0, 0}));  // the drill stays, deselected
    EXPECT_EQ(p.g().item_s, -1);
    p.tap(kSpring[0] + "/cl_2");  // no drill selected needed any more
    p.select(0);
    p.tap(kSpring[0] + "/cl_3");  // nor does a selected drill hurt
    EXPECT_EQ(p.frame(kSpring[0]), 5);
    EXPECT_EQ(p.g().item_s, 0);
    p.tap(kSpring[0] + "/cl_4");
    EXPECT_EQ(p.frame(kSpring[0]), 3);
    EXPECT_EQ(p.field(kSpring[0], "water_flg"), 1);
}

TEST(Stage16, TheGeyserThrowsTheCritterOffWithTheBarAndArrowsStillShown) {
    Play p(16);
    p.tap(kDrill + "/cl_1");
    p.tap(kGeyser + "/cl_1");  // nothing selected: the stone stays
    EXPECT_EQ(p.frame(kGeyser), 2);
    EXPECT_TRUE(p.at(kStage + "/chara1").visible);
    p.select(0);
    p.tap(kGeyser + "/cl_1");
    EXPECT_FALSE(p.at(kStage + "/chara1").visible);  // at once
    EXPECT_EQ(p.frame(kGeyser), 3);
    EXPECT_EQ(p.g().item_s, -1);
    p.f.tick(27);
    EXPECT_EQ(p.frame(kGeyser), 30);
    EXPECT_EQ(p.overIndex(), -1);
    p.f.tick();
    EXPECT_EQ(p.frame(kGeyser), 31);
    const auto s = app::stateJson(&p.g());
    ASSERT_EQ(s["overlays"].size(), 1u);
    EXPECT_EQ(s["overlay"]["class"], "GameOver");
    EXPECT_EQ(p.overIndex(), static_cast<int>(p.g().numChildren()) - 1);  // the topmost child
    EXPECT_EQ(p.items(), (Ids{49, 0, 0, 0, 0}));  // play was never ended
    EXPECT_TRUE(p.g().moveb_tf);
    EXPECT_TRUE(p.at("r509/itemframe").visible);
    p.f.tick(30);
    EXPECT_EQ(p.frame(kGeyser), 31);  // it rests there
    EXPECT_EQ(app::stateJson(&p.g())["overlays"].size(), 1u);
}

// --- stage 17 ------------------------------------------------------------------

const std::string kBall = kStage + "/@st017_294";
const std::string kFunnel = kStage + "/@st017_03_299";
const std::string kBox = kStage + "/box1";
const std::string kBoxRun = kFunnel + "/@st017_302";
const std::string kCupRun = kFunnel + "/@st017_303";

bool switchOn(Play& p, const std::string& name) { return p.field(kStage + "/" + name, "corn_flg") != 0; }

void setSwitch(Play& p, const std::string& name, bool on) {
    if (switchOn(p, name) != on) p.tap(kStage + "/" + name + (on ? "/cl_1" : "/cl_2"));
    ASSERT_EQ(switchOn(p, name), on);
}

// Takes the ball from the shelf (page 2) and lets it go with the switches set so.
void letGo(Play& p, bool upper, bool lower) {
    if (p.frame(kBall) == 2) p.tap(kBall + "/cl_1");
    ASSERT_NO_FATAL_FAILURE(setSwitch(p, "corn1", upper));
    ASSERT_NO_FATAL_FAILURE(setSwitch(p, "corn2", lower));
    const Ids held = p.items();
    const auto ball = std::find(held.begin(), held.end(), 51);
    ASSERT_NE(ball, held.end());
    ASSERT_NO_FATAL_FAILURE(p.select(static_cast<int>(ball - held.begin())));
    p.tap(kFunnel + "/cl_1");
}

TEST(Stage17, SwitchesStartAtRandomAndFlipAtEveryPress) {
    Play p(17);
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
    int funnelFrame;  // where the funnel shows once the ball is let go
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.label; }

class Routes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routes, TheSwitchesAtTheMomentOfLettingGoChooseTheRun) {
    const RouteCase& c = GetParam();
    Play p(17);
    p.page(2);
    ASSERT_NO_FATAL_FAILURE(letGo(p, c.upper, c.lower));
    EXPECT_EQ(p.items(), (Ids{0, 0, 0, 0, 0}));  // the ball is used up
    EXPECT_EQ(p.g().item_s, -1);
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnel), c.funnelFrame);
    EXPECT_EQ(p.f.at(kBoxRun) != nullptr, c.funnelFrame == 44);
    EXPECT_EQ(p.f.at(kCupRun) != nullptr, c.funnelFrame == 45);
}

INSTANTIATE_TEST_SUITE_P(Stage17, Routes,
                         ::testing::Values(RouteCase{"UpperOnLowerOff", true, false, 3},
                                           RouteCase{"UpperOnLowerOn", true, true, 3},
                                           RouteCase{"BothOff", false, false, 44},
                                           RouteCase{"LowerOn", false, true, 45}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Stage17, TheBallOnTheCritterEndsPlayOnTheLeftPage) {
    Play p(17);
    p.page(2);
    ASSERT_NO_FATAL_FAILURE(letGo(p, true, false));
    EXPECT_EQ(p.frame(kFunnel), 2);  // plays on from where it stands
    p.f.tick(7);
    EXPECT_EQ(p.frame(kFunnel), 9);
    EXPECT_EQ(p.g().stmc_page, 2);
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnel), 10);
    EXPECT_EQ(p.g().stmc_page, 1);
    p.f.tick(13);
    EXPECT_EQ(p.frame(kFunnel), 23);
    EXPECT_TRUE(p.at(kStage + "/chara1").visible);
    EXPECT_TRUE(p.g().moveb_tf);
    p.f.tick();
    EXPECT_FALSE(p.at(kStage + "/chara1").visible);
    EXPECT_FALSE(p.g().moveb_tf);
    EXPECT_FALSE(p.at("r509/itemframe").visible);
    p.f.tick(18);
    EXPECT_EQ(p.frame(kFunnel), 42);
    EXPECT_EQ(p.overIndex(), -1);
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnel), 43);
    EXPECT_EQ(p.overIndex(), static_cast<int>(p.g().numChildren()) - 1);  // above the ad button
    EXPECT_EQ(app::stateJson(&p.g())["overlays"].size(), 1u);
    p.f.tick(20);
    EXPECT_EQ(p.frame(kFunnel), 43);
}

TEST(Stage17, TheBoxRunTurnsTheViewThereAndBackAndOpensTheBox) {
    Play p(17);
    p.page(2);
    ASSERT_NO_FATAL_FAILURE(letGo(p, false, false));
    EXPECT_EQ(p.frame(kBoxRun), 1);
    p.f.tick(6);
    EXPECT_EQ(p.g().stmc_page, 2);
    p.f.tick();
    EXPECT_EQ(p.frame(kBoxRun), 8);
    EXPECT_EQ(p.g().stmc_page, 1);
    p.f.tick(16);
    EXPECT_EQ(p.frame(kBoxRun), 24);
    EXPECT_EQ(p.g().stmc_page, 2);
    p.f.tick(10);
    EXPECT_EQ(p.frame(kBox), 2);
    p.f.tick();
    EXPECT_EQ(p.frame(kBoxRun), 35);
    EXPECT_EQ(p.frame(kBox), 3);
    p.f.tick(20);
    EXPECT_EQ(p.frame(kBoxRun), 43);
    EXPECT_EQ(p.frame(kFunnel), 44);  // no second ball
    p.tap(kBox + "/cl_2");
    EXPECT_EQ(p.items(), (Ids{52, 0, 0, 0, 0}));
    EXPECT_EQ(p.frame(kBox), 4);
}

TEST(Stage17, TheClosedBoxRattlesAndTheRunStillOpensItMidRattle) {
    Play p(17);
    p.page(2);
    p.tap(kBox + "/cl_1");
    EXPECT_EQ(p.frame(kBox), 5);
    p.f.tick(8);
    EXPECT_EQ(p.frame(kBox), 13);
    p.f.tick();
    EXPECT_EQ(p.frame(kBox), 2);  // back through frame 14 at once
    p.f.tick(5);
    EXPECT_EQ(p.frame(kBox), 2);

    ASSERT_NO_FATAL_FAILURE(letGo(p, false, false));
    p.f.tick(30);  // the run at its frame 31
    p.tap(kBox + "/cl_1");
    p.f.tick(4);  // the run reaches its frame 35 with the box on its frame 9
    EXPECT_EQ(p.frame(kBoxRun), 35);
    EXPECT_EQ(p.frame(kBox), 3);
    p.f.tick(15);
    EXPECT_EQ(p.frame(kBox), 3);
}

TEST(Stage17, TheCupRunGivesTheBallBackForAnotherRoute) {
    Play p(17);
    p.page(2);
    ASSERT_NO_FATAL_FAILURE(letGo(p, false, true));
    p.f.tick(6);
    EXPECT_EQ(p.g().stmc_page, 2);
    p.f.tick();
    EXPECT_EQ(p.frame(kCupRun), 8);
    EXPECT_EQ(p.g().stmc_page, 1);
    p.tap(kStage + "/corn1/cl_" + std::string(switchOn(p, "corn1") ? "2" : "1"));  // switches flip while it runs
    p.f.tick(21);
    EXPECT_EQ(p.frame(kCupRun), 29);
    p.f.tick(10);
    EXPECT_EQ(p.frame(kCupRun), 29);  // the ball lies ready
    EXPECT_EQ(p.frame(kFunnel), 45);
    p.f.takeEvents();
    p.tap(kCupRun + "/cl_1");
    EXPECT_EQ(p.items(), (Ids{51, 0, 0, 0, 0}));
    EXPECT_EQ(p.f.takeEvents().size(), 1u);
    EXPECT_EQ(p.frame(kFunnel), 2);
    EXPECT_EQ(p.f.at(kCupRun), nullptr);

    p.page(2);
    ASSERT_NO_FATAL_FAILURE(letGo(p, false, false));
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnel), 44);
    EXPECT_NE(p.f.at(kBoxRun), nullptr);
}

// The switches flip at any time, also while a run rolls the ball over them:
// every point of a switch's press area reaches the switch in every frame of
// every run that the view rests on their page (the arrows lie over a page
// while it slides).
TEST_P(Routes, TheRollingBallLeavesTheSwitchesPressable) {
    const RouteCase& c = GetParam();
    Play p(17);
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

TEST(Stage17, TheFunnelWantsTheBallOnly) {
    Play p(17);
    p.page(2);
    p.tap(kFunnel + "/cl_1");  // nothing selected
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnel), 2);
    p.tap(kBall + "/cl_1");
    EXPECT_EQ(p.frame(kBall), 3);
    p.g().itemh_arr[1] = p.g().record(52);  // the water, brought in from outside
    p.select(1);
    p.tap(kFunnel + "/cl_1");
    p.f.tick();
    EXPECT_EQ(p.frame(kFunnel), 2);
    EXPECT_EQ(p.items(), (Ids{51, 52, 0, 0, 0}));
    EXPECT_EQ(p.g().item_s, 1);
}

}  // namespace
}  // namespace hc::test
