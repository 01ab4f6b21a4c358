// --stage N: after boot, straight into stage N through the setup frame, as a
// press on its button would, whatever the lock says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

// Runs the game twice, with stage 4 opened first by the option and then by taps, and compares the
// two. The first run starts from an empty data directory, so stage 4 is still locked there.
TEST(StageOption, EntersALockedStageAsItsButtonWouldAndWritesNoProgress) {
    TempDir jumped, pressed;
    const auto r = runHeadless("state\ndump r509/st001mc\nevents\n", {"--stage", "4", "--data-dir", jumped.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    EXPECT_EQ(r.lines[0]["screen"], "stage");
    EXPECT_EQ(r.lines[0]["stage_num"], 4);
    EXPECT_EQ(r.lines[0]["frame"], 9);
    EXPECT_EQ(r.lines[0]["clear_stage"], 0) << "stage 4 is locked on a fresh install";
    for (const auto& e : r.lines[2]) EXPECT_FALSE(e.contains("store_write")) << e;
    EXPECT_EQ(r.lines[2].back(), json::parse(R"({"sound":"SeClick","volume":1.0})")) << "the button's click";
    EXPECT_FALSE(std::filesystem::exists(jumped.path() / "r509save.txt"));

    // The same stage reached by its button, with stage 3 cleared.
    std::ofstream(pressed.path() / "r509save.txt") << "clear_stage=3\n";
    const auto p = runHeadless("tick 3\ntap r509/start_cl\ntick\ntap r509/n_4\nstate\ndump r509/st001mc\n",
                               {"--data-dir", pressed.str()});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    json state = p.lines[2], expected = r.lines[0];
    // The runs start from different progress, 0 against 3, so this field must go from both before
    // the rest can be equal.
    state.erase("clear_stage");
    expected.erase("clear_stage");
    EXPECT_EQ(state, expected);
    EXPECT_EQ(p.lines[3], r.lines[1]) << "the stage is built as a press on its button builds it";
}

TEST(StageOption, RefusesWhatIsNoStage) {
    // 0 and 31 sit just outside the range, and 4.5 starts with a valid number, so reading only its
    // leading digits would wrongly accept it.
    for (const char* bad : {"0", "31", "x", "-4", "4.5", "100"}) {
        const auto r = runHeadless("state\n", {"--stage", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err.find("--stage needs a stage number from 1 to 30"), std::string::npos) << r.err;
        EXPECT_TRUE(r.lines.empty()) << bad;
    }
}

TEST(StageOption, OpensTheStageInTheWindowToo) {
    TempDir data;
    const auto r = runWindow({"--stage", "30", "--data-dir", data.str()}, 3);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "r509save.txt"));
}

}  // namespace
}  // namespace hc::test
