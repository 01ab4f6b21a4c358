// Title, stage select, setup and stage frames, through real taps.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

// Walks through the title, select and stage frames and checks what each change of frame leaves
// behind. LockRule runs the game headless on a prepared progress file and reads its printed
// answers by position. The ScreenFlow tests hold a GameFixture, tap controls by path and look at
// the live objects, often before the next tick, to show that a change comes with the frame itself.
struct LockCase {
    const char* stored;  // the progress file's text, or null for none
    int open;            // buttons 1..open take presses
};
// Null is handled apart because a std::string cannot be built from it.
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << (c.stored ? ::testing::PrintToString(std::string(c.stored)) : "no progress file") << ", open to " << c.open;
}

class LockRule : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockRule, ButtonsFollowTheStoredProgress) {
    const auto& c = GetParam();
    TempDir data;
    if (c.stored) std::ofstream(data.path() / "r509save.txt") << c.stored;
    std::string script = std::string(kToSelect) + "tick\n";
    for (int n = 1; n <= 30; ++n)
        script += "get r509/n_" + std::to_string(n) + ".alpha\nget r509/n_" + std::to_string(n) + ".mouse\n";
    // Taps the first locked button, n_7 when 6 are open, or n_30 when none is locked.
    script += "tap r509/n_" + std::to_string(std::min(c.open + 1, 30)) + "\nstate\n";
    auto r = runHeadless(script, {"--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int n = 1; n <= 30; ++n) {
        const json& alpha = r.lines[1 + 2 * (n - 1)];
        const json& mouse = r.lines[2 + 2 * (n - 1)];
        EXPECT_EQ(alpha.get<double>(), n <= c.open ? 1.0 : 0.4) << "button " << n;
        EXPECT_EQ(mouse.get<bool>(), n <= c.open) << "button " << n;
    }
    // The first locked button takes no press (no stage starts); with all open, 30 starts.
    EXPECT_EQ(r.last()["screen"], c.open == 30 ? "stage" : "select");
}

// One button beyond the stored stage is open: 5 opens 6, and 30 stays at 30. Text that gives no
// valid number opens button 1 only, like a missing file.
INSTANTIATE_TEST_SUITE_P(Progress, LockRule,
                         ::testing::Values(LockCase{nullptr, 1}, LockCase{"clear_stage=5\n", 6},
                                           LockCase{"clear_stage=29\n", 30}, LockCase{"clear_stage=30\n", 30},
                                           LockCase{"clear_stage=abc\n", 1}, LockCase{"clear_stage=-3\n", 1},
                                           LockCase{"garbage without equals\n", 1},
                                           LockCase{"clear_stage=7x\n", 1}));

TEST(ScreenFlow, ClearUnlocksTheNextButtonAtOnceAndIsStored) {
    GameFixture f;
    f.toStage(1);
    EXPECT_EQ(f.g().stage_num, 1);
    f.clearOverlayReady();
    EXPECT_EQ(f.g().clear_stage, 1);
    EXPECT_EQ(f.files.read("r509save")->at("clear_stage"), "1");
    f.tap("r509/@GameClear/top_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::kTitleFrame);
    f.tap("r509/start_cl");
    // Read without a tick after the tap: the select frame must come up with its locks already set.
    EXPECT_EQ(f.at("r509/n_2")->alpha, 1.0);
    EXPECT_EQ(f.at("r509/n_3")->alpha, 0.4);
    f.tap("r509/n_2");
    EXPECT_EQ(f.g().currentFrame(), shell::stageFrameOf(2));
}

TEST(ScreenFlow, SetupEmptiesTheBarAndSelectsNothingBeforeTheStageShows) {
    GameFixture f;
    f.toStage(2);
    f.g().itemh_arr[0] = f.g().record(3);
    f.g().item_s = 0;
    f.g().right_mf();
    // Longer than the fourteen ticks of a turn, so the second page is at rest.
    f.tick(20);
    f.overOverlayReady();
    // Filled again once the overlay is up, so that the retry, not the end of play, has something
    // to empty.
    f.g().itemh_arr[1] = f.g().record(4);
    f.g().item_s = 1;
    f.at("r509/st001mc")->setVar("played", true);  // marks this build of the stage
    f.tap("r509/@GameOver/retry_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::stageFrameOf(2));
    EXPECT_FALSE(f.at("r509/st001mc")->vars.contains("played"));  // rebuilt from its first state
    EXPECT_EQ(f.g().item_s, -1);
    EXPECT_FALSE(f.g().itemh_arr[1]);
    EXPECT_EQ(f.g().stmc_page, 1);
    EXPECT_TRUE(f.g().moveb_tf);
    EXPECT_EQ(f.at("r509/@GameOver"), nullptr);
    f.tick();
    // A tick later x is still 0, so nothing of the earlier page turn carries over.
    EXPECT_EQ(f.at("r509/st001mc")->x, 0);
}

TEST(ScreenFlow, StageLabelNamesTheStage) {
    for (int n : {1, 7, 30}) {
        // A new game for each number, since toStage starts from a fresh boot.
        GameFixture f;
        f.toStage(n);
        EXPECT_EQ(f.g().childAs<engine::TextField>("stnumtext").text, "Stage" + std::to_string(n));
    }
}

TEST(ScreenFlow, TickDoesNothingVisibleOnTitleAndSelectAfterAStage) {
    GameFixture f;
    f.toStage(1);
    f.clearOverlayReady();
    f.tap("r509/@GameClear/top_cl");
    f.tick(5);
    // The stage's own children are gone on the title, so ticks there must manage without the bar
    // and the arrows.
    EXPECT_EQ(f.at("r509/item_mc0"), nullptr);
    EXPECT_EQ(f.at("r509/left_m"), nullptr);
    f.tap("r509/start_cl");
    f.tick(5);
    EXPECT_EQ(f.g().currentFrame(), shell::kSelectFrame);
    f.tap("r509/top");
    EXPECT_EQ(f.g().currentFrame(), shell::kTitleFrame);
}

}  // namespace
}  // namespace hc::test
