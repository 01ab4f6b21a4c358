// A fault in the game's own code during play: headless play ends with status
// 3; the window logs it with the clip class, frame and handler and plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

// The shipped assets with the title's site button renamed, so the title's
// frame script fails on its last line, after the start button is armed.
struct TitleWithoutSiteButton {
    TempDir dir;
    std::string assets = (dir.path() / "assets").string();
    TitleWithoutSiteButton() {
        std::filesystem::copy(HC_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
        const auto file = dir.path() / "assets/timelines/shell.json";
        json j = json::parse(std::ifstream(file));
        int renamed = 0;
        for (auto& layer : j["classes"]["r509_1"]["layers"])
            for (auto& span : layer["spans"])
                if (span.value("name", "") == "hp") span["name"] = "hp_gone", ++renamed;
        if (renamed != 1) throw std::runtime_error("the title has no single site button 'hp' to rename");
        std::ofstream(file) << j.dump(1);
    }
};

const char* kFault = "r509_1 frame 3, frame script at r509: no child 'hp' in r509";

TEST(FaultPolicy, HeadlessPlayEndsWithStatusThree) {
    TitleWithoutSiteButton broken;
    const auto r = runHeadless("tick 3\nstate\n", {"--assets", broken.assets});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find("line 1: the game failed: no child 'hp' in r509"), std::string::npos) << r.err;
}

TEST(FaultPolicy, TheWindowLogsTheFaultAndPlaysOn) {
    TitleWithoutSiteButton broken;
    app::Assets assets(broken.assets);
    GameFixture f("Linux", "en", "", {}, nullptr, assets);
    std::ostringstream log;
    f.game->logFaults(log);
    f.toTitle();
    const std::string told = std::string("hungry-critter: skipped a fault in ") + kFault + "\n";
    EXPECT_EQ(log.str(), told);
    // What the title armed before the fault still works.
    EXPECT_EQ(f.tap("r509/start_cl"), "r509/start_cl");
    EXPECT_EQ(f.g().currentFrame(), shell::kSelectFrame);
    f.tick();
    f.tap("r509/n_1");
    EXPECT_EQ(f.g().currentFrame(), shell::stageFrameOf(1));
    EXPECT_EQ(log.str(), told) << "nothing else failed on the way";

    // The real window, on SDL's dummy drivers, says the same on standard error.
    const auto w = runWindow({"--assets", broken.assets, "--data-dir", (broken.dir.path() / "data").string()}, 10);
    EXPECT_EQ(w.exitCode, 0) << w.err;
    EXPECT_NE(w.err.find(kFault), std::string::npos) << w.err;
}

// The window opens while the data loads; broken data or sounds still stop
// start-up, naming the file at fault.
TEST(FaultPolicy, TheWindowStillRefusesToStartOnBrokenDataNamingTheFile) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--settings", (dir.path() / "no_settings.json").string()}, (dir.path() / "no_settings.json").string()},
        {{"--sounds", dir.str()}, (dir.path() / "Bgm01.wav").string()},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data-dir", (dir.path() / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto w = runWindow(args, 10);
        EXPECT_EQ(w.exitCode, 1) << c.named << "\n" << w.err;
        EXPECT_NE(w.err.find("hungry-critter: cannot start: "), std::string::npos) << w.err;
        EXPECT_NE(w.err.find(c.named), std::string::npos) << w.err;
    }
}

}  // namespace
}  // namespace hc::test
