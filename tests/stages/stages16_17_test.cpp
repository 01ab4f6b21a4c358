// Stages 16 and 17 played in-process through real taps: the springs and the
// pear, the geyser.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hc::test
