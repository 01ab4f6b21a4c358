// The stage view's two pages: easing tick by tick, arrows, snaps.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

// Plays stage 3 and checks r509/st001mc after known counts of ticks. A turn changes stmc_page at
// once, while mc_x, the distance still to go, shrinks tick by tick and carries x between 0 for
// page 1 and -320 for page 2. expectRun makes one tick per row, so a row's place in its table is
// its tick number. Turns start with a tap on an arrow or a direct call of right_mf or left_mf.
struct Step {
    int mc_x;
    double x;
};

void expectRun(GameFixture& f, const std::vector<Step>& steps, const char* what) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        f.tick();
        EXPECT_EQ(f.g().mc_x, steps[i].mc_x) << what << ", tick " << i + 1;
        EXPECT_NEAR(f.at("r509/st001mc")->x, steps[i].x, 0.001) << what << ", tick " << i + 1;
    }
}

// Each tick moves x by a third of the old mc_x, then cuts mc_x to two thirds, dropping the
// fraction: from -320, x gains -106.667 and mc_x becomes -213, then x gains -71 and mc_x becomes
// -142. The dropped fractions leave x at -316 when mc_x reaches 0, so the fourteenth tick sets
// -320 outright.
TEST(Paging, TurnsEaseTickByTickBothWays) {
    GameFixture f;
    f.toStage(3);
    f.tick();
    // Drains what came before, so the list below holds only the tap's own event.
    f.takeEvents();
    EXPECT_EQ(f.tap("r509/right_m"), "r509/right_m");
    EXPECT_EQ(f.takeEvents(), std::vector<std::string>{R"({"sound":"SeClick","volume":1.0})"});
    EXPECT_EQ(f.g().stmc_page, 2);
    expectRun(f,
              {{-213, -106.667}, {-142, -177.667}, {-94, -225}, {-62, -256.333}, {-41, -277}, {-27, -290.667},
               {-18, -299.667}, {-12, -305.667}, {-8, -309.667}, {-5, -312.333}, {-3, -314}, {-2, -315},
               {-1, -315.667}, {0, -320}},
              "to page 2");
    f.tap("r509/left_m");
    expectRun(f,
              {{213, -213.333}, {142, -142.333}, {94, -95}, {62, -63.667}, {41, -43}, {27, -29.333}, {18, -20.333},
               {12, -14.333}, {8, -10.333}, {5, -7.667}, {3, -6}, {2, -5}, {1, -4.333}, {0, 0}},
              "to page 1");
}

TEST(Paging, ReversingOneTickIntoATurnOvershootsThenSnaps) {
    GameFixture f;
    f.toStage(3);
    f.tick();
    f.g().right_mf();
    f.tick();
    EXPECT_NEAR(f.at("r509/st001mc")->x, -106.667, 0.001);
    f.g().left_mf();
    for (int i = 0; i < 13; ++i) f.tick();
    // The turn back covers its full distance from wherever x stands: -106.667 plus the 315.667 of
    // thirteen ticks is 209. The fourteenth tick sets 0.
    EXPECT_NEAR(f.at("r509/st001mc")->x, 209, 0.001);
    f.tick();
    EXPECT_EQ(f.at("r509/st001mc")->x, 0);
}

TEST(Paging, ArrowsShowThePageThatIsNotShownAndHideWhenPlayEnds) {
    GameFixture f;
    f.toStage(3);
    f.tick();
    EXPECT_FALSE(f.at("r509/left_m")->visible);
    EXPECT_TRUE(f.at("r509/right_m")->visible);
    f.tap("r509/right_m");
    f.tick();  // switches on the tick after the press, mid-turn
    EXPECT_TRUE(f.at("r509/left_m")->visible);
    EXPECT_FALSE(f.at("r509/right_m")->visible);
    // Turning past the ends does nothing, silently.
    f.takeEvents();
    f.g().right_mf();
    EXPECT_EQ(f.g().stmc_page, 2);
    EXPECT_TRUE(f.takeEvents().empty());
    f.g().game_overclear();
    f.tick();
    EXPECT_FALSE(f.at("r509/left_m")->visible);
    EXPECT_FALSE(f.at("r509/right_m")->visible);
}

TEST(Paging, SnapBackEndsATurnAtOnce) {
    GameFixture f;
    f.toStage(3);
    f.g().right_mf();
    f.tick(3);
    f.g().st_mc_mov_clear();
    EXPECT_EQ(f.at("r509/st001mc")->x, 0);
    EXPECT_EQ(f.g().stmc_page, 1);
    // Distance left over in mc_x would move the stage again during these ticks.
    f.tick(3);
    EXPECT_EQ(f.at("r509/st001mc")->x, 0);
}

TEST(Paging, NextOpensTheNextStageOnThePageThatWasShowing) {
    GameFixture f;
    f.toStage(3);
    f.g().right_mf();
    // Fourteen ticks are one whole turn.
    f.tick(14);
    f.clearOverlayReady();
    f.tap("r509/@GameClear/next_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::stageFrameOf(4));
    EXPECT_EQ(f.g().stmc_page, 2);
    f.tick();
    EXPECT_EQ(f.at("r509/st001mc")->x, -320);
    EXPECT_TRUE(f.at("r509/left_m")->visible);
}

}  // namespace
}  // namespace hc::test
