// The clear and failure overlays and the progress they store.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

TEST(Overlays, LieOnePlaceBelowTheChildBeneathTheBannerToggle) {
    GameFixture f;
    f.toStage(2);
    auto& g = f.g();
    const int adbt = g.childIndex(g.child("adbt"));
    auto* beneath = g.children()[static_cast<std::size_t>(adbt - 1)].get();
    g.gameclear_add();
    auto* overlay = f.at("r509/@GameClear");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(g.childIndex(*overlay), adbt - 1);
    EXPECT_EQ(g.childIndex(*beneath), adbt);       // stays above the overlay
    EXPECT_EQ(g.childIndex(g.child("adbt")), adbt + 1);
    // A trap's failure overlay goes on top of everything.
    g.gameover_add_top();
    EXPECT_EQ(g.childIndex(*f.at("r509/@GameOver")), g.numChildren() - 1);
}

TEST(Overlays, ButtonsAreInertUntilFrameEleven) {
    GameFixture f;
    f.toStage(2);
    f.g().game_overclear();
    f.g().gameover_add();
    for (int frame = 1; frame <= 10; ++frame) {
        EXPECT_EQ(f.clipAt("r509/@GameOver").currentFrame(), frame);
        f.takeEvents();
        f.tap("r509/@GameOver/retry_cl");
        f.tap("r509/@GameOver/top_cl");
        EXPECT_TRUE(f.takeEvents().empty()) << "frame " << frame;
        f.tick();
    }
    EXPECT_EQ(f.clipAt("r509/@GameOver").currentFrame(), 11);
    f.tick(3);
    EXPECT_EQ(f.clipAt("r509/@GameOver").currentFrame(), 11);
    f.tap("r509/@GameOver/top_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::kTitleFrame);
    EXPECT_EQ(f.at("r509/@GameOver"), nullptr);
}

struct StoreCase {
    int stored;   // clear_stage before
    int cleared;  // stage cleared
    bool writes;
    int after;
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << "stage " << c.cleared << " cleared at " << c.stored; }

class StoreRule : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreRule, WrittenOnlyWhenNotBelowTheStoredValue) {
    const auto& c = GetParam();
    TempDir data;
    if (c.stored) std::ofstream(data.path() / "r509save.txt") << "clear_stage=" << c.stored << "\n";
    GameFixture f("Linux", "en", data.str());
    f.toStage(c.cleared);
    f.takeEvents();
    f.clearOverlayReady();
    bool wrote = false;
    for (const auto& e : f.takeEvents())
        if (e.find("store_write") != std::string::npos) {
            wrote = true;
            EXPECT_EQ(e, R"({"store_write":{"clear_stage":)" + std::to_string(c.cleared) + R"(},"ok":true})");
        }
    EXPECT_EQ(wrote, c.writes);
    EXPECT_EQ(f.g().clear_stage, c.after);
    EXPECT_EQ(f.files.read("r509save").value_or(std::map<std::string, std::string>{})["clear_stage"],
              c.after ? std::to_string(c.after) : "");
}

INSTANTIATE_TEST_SUITE_P(Progress, StoreRule,
                         ::testing::Values(StoreCase{0, 1, true, 1}, StoreCase{7, 3, false, 7},
                                           StoreCase{7, 7, true, 7}, StoreCase{7, 8, true, 8}),
                         [](const auto& info) {
                             return "Clear" + std::to_string(info.param.cleared) + "At" +
                                    std::to_string(info.param.stored);
                         });

TEST(Overlays, FailedWriteStillRaisesProgressAndArmsTheButtons) {
    TempDir data;
    const auto blocked = data.path() / "file-not-folder";
    std::ofstream(blocked) << "x";
    GameFixture f("Linux", "en", blocked.string());  // the store cannot create its folder
    f.toStage(4);
    f.clearOverlayReady();
    EXPECT_EQ(f.g().clear_stage, 4);
    f.tap("r509/@GameClear/next_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::stageFrameOf(5));
}

TEST(Overlays, RetryRebuildsAndNextSkipsTheSetupFrame) {
    GameFixture f;
    f.toStage(5);
    f.at("r509/st001mc")->setVar("played", true);  // marks this build of the stage
    f.clearOverlayReady();
    f.tap("r509/@GameClear/retry_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::stageFrameOf(5));
    EXPECT_FALSE(f.at("r509/st001mc")->vars.contains("played"));
    // Next keeps what the setup frame would reset: here the selection.
    f.g().item_s = 3;
    f.clearOverlayReady();
    f.tap("r509/@GameClear/next_cl");
    EXPECT_EQ(f.g().stage_num, 6);
    EXPECT_EQ(f.g().item_s, 3);
    EXPECT_TRUE(f.at("r509/itemframe")->visible);
}

TEST(Overlays, NextAfterTheLastStageDoesNothing) {
    GameFixture f;
    f.toStage(30);
    f.clearOverlayReady();
    f.takeEvents();
    f.tap("r509/@GameClear/next_cl");
    EXPECT_TRUE(f.takeEvents().empty());
    EXPECT_NE(f.at("r509/@GameClear"), nullptr);
    f.tap("r509/@GameClear/retry_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::stageFrameOf(30));
    EXPECT_EQ(f.at("r509/@GameClear"), nullptr);
}

// Stage 6: a press on the critter with nothing selected starts a failure, and
// the dog trap sprung during its delay lays a second one on top.
const char* kTwoFailures =
    "tick 3\ntap r509/start_cl\ntap r509/n_6\n"
    "tap r509/st001mc/@st006_02_188/cl_1\ntap r509/st001mc/@st006_02_188/cl_2\n"
    "tap r509/st001mc/chara/cl_1\ntap r509/item_mc0\ntap r509/right_m\ntick 8\n"
    "tap r509/st001mc/@st006_01_185/cl_1\ntick 150\nstate\n";

struct LeaveCase {
    const char* button;
    const char* screen;
    int frame;
    const char* then;  // a press the screen left behind must take again
    const char* hit;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.button; }

class LeavingTwoFailures : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingTwoFailures, LeavesNoOverlayBehind) {
    TempDir data;
    std::ofstream(data.path() / "r509save.txt") << "clear_stage=5\n";
    const auto r = runHeadless(std::string(kTwoFailures) + "tap r509/@GameOver[1]/" + GetParam().button +
                                   "\ntick 5\nstate\ntap " + GetParam().then + "\nstate\n",
                               {"--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto& before = r.lines[r.lines.size() - 5];
    ASSERT_EQ(before["overlays"].size(), 2u) << before;
    EXPECT_EQ(before["overlays"][1], before["overlay"]);  // the one laid last is on top
    for (const auto& o : before["overlays"]) EXPECT_EQ(o["class"], "GameOver");
    const auto& after = r.lines[r.lines.size() - 3];
    EXPECT_EQ(after["screen"], GetParam().screen);
    EXPECT_EQ(after["frame"], GetParam().frame);
    EXPECT_TRUE(after["overlay"].is_null());
    EXPECT_TRUE(after["overlays"].empty()) << after;
    EXPECT_EQ(r.lines[r.lines.size() - 2]["hit"], GetParam().hit);
    EXPECT_TRUE(r.last()["overlays"].empty());
}

INSTANTIATE_TEST_SUITE_P(Overlays, LeavingTwoFailures,
                         ::testing::Values(LeaveCase{"top_cl", "title", shell::kTitleFrame, "r509/start_cl", "r509/start_cl"},
                                           LeaveCase{"retry_cl", "stage", shell::stageFrameOf(6), "r509/st001mc/chara/cl_1",
                                                     "r509/st001mc/chara/cl_1"}));

// A tap that must land on what it aims at.
::testing::AssertionResult lands(GameFixture& f, const std::string& path) {
    auto* obj = f.at(path);
    if (!obj) return ::testing::AssertionFailure() << "nothing at " << path;
    const std::string want = obj->path(), got = f.tap(path);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "tap " << path << " hit '" << got << "'";
}

// Stage 1 played to its feed with real taps: the basket's close-up still
// open, the fresh banana in slot 0 (the rotten one left in the basket).
void feedTheFreshBanana(GameFixture& f, bool panelOpen) {
    f.toStage(1);
    f.tick();
    const std::string basket = "r509/st001mc/@st001_01_124";
    ASSERT_TRUE(lands(f, basket + "/cl_1"));
    ASSERT_TRUE(lands(f, basket + "/cl_2_2"));
    f.tick();
    ASSERT_TRUE(lands(f, "r509/item_mc0"));
    if (panelOpen) {
        f.tap("r509/item_mc0");
        f.tick(6);
        ASSERT_TRUE(f.at("r509/iteminfo")->visible);
    }
    const std::string critter = "r509/st001mc/@st001_03_125/cl_1";
    ASSERT_TRUE(lands(f, critter));
    ASSERT_FALSE(f.at("r509/itemframe")->visible);
}

TEST(Overlays, NextEntersTheStageWithTheInfoPanelClosed) {
    GameFixture f;
    ASSERT_NO_FATAL_FAILURE(feedTheFreshBanana(f, true));
    f.tick(30 * 5);
    ASSERT_NE(f.at("r509/@GameClear"), nullptr);
    f.tick(12);
    EXPECT_TRUE(f.at("r509/iteminfo")->visible) << "left open over the overlay, as the player left it";
    EXPECT_TRUE(lands(f, "r509/@GameClear/next_cl"));
    ASSERT_EQ(f.g().stage_num, 2);
    EXPECT_FALSE(f.at("r509/iteminfo")->visible);
    f.tick();
    EXPECT_FALSE(f.at("r509/iteminfo")->visible);
}

TEST(Overlays, AnItemPickedUpAfterPlayEndedIsNotDrawnWithoutItsBar) {
    GameFixture f;
    ASSERT_NO_FATAL_FAILURE(feedTheFreshBanana(f, false));
    // The basket's close-up needs no item, so it still acts.
    const std::string rotten = "r509/st001mc/@st001_01_124/cl_2_1";
    ASSERT_TRUE(lands(f, rotten));
    EXPECT_EQ(f.g().itemh_arr[0]->id, 1);
    for (int t = 0; t < 30 * 5; ++t) {
        f.tick();
        ASSERT_FALSE(f.at("r509/item_mc0")->visible) << "tick " << t;
        ASSERT_FALSE(f.at("r509/icon_select")->visible) << "tick " << t;
    }
    ASSERT_NE(f.at("r509/@GameClear"), nullptr);
    // The next stage shows its bar, slots and marker again.
    f.tick(12);
    f.tap("r509/@GameClear/next_cl");
    f.g().itemh_arr[0] = f.g().record(5);
    f.tick();
    EXPECT_TRUE(f.at("r509/item_mc0")->visible);
    EXPECT_TRUE(f.at("r509/icon_select")->visible);
}

}  // namespace
}  // namespace hc::test
