// The built-in monkey: it reaches every stage the game has, and a break it
// reports comes with a script that brings the game back to the same place.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/monkey.h"
#include "app/settings.h"
#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

using nlohmann::json;

struct FixtureSession : app::MonkeySession {
    FixtureSession(platform::Store& shared, std::uint64_t seed)
        : audio(events, {{"Bgm01", 30.0}, {"SeClick", 0.05}, {"ItemGet", 0.74}}),
          store(events, shared),
          http(events, offline),
          urls(events),
          device("Linux", "en"),
          ads(&events, shippedAssets().library) {
        game = std::make_unique<app::Game>(shippedAssets(), app::Services{audio, store, http, urls, device}, ads,
                                           app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json"), seed);
    }
    ~FixtureSession() override { game.reset(); }
    platform::HeadlessAudio audio;
    platform::RecordingStore store;
    platform::OfflineHttp offline;
    platform::RecordingHttp http;
    platform::RecordingUrlOpener urls;
    platform::FixedDevice device;
    platform::SimAdService ads;
};

app::SessionMaker fixtureSessions() {
    return [](std::uint64_t seed, platform::Store& shared) { return std::make_unique<FixtureSession>(shared, seed); };
}

TEST(Monkey, AShortRunPlaysEveryStageTheGameHas) {
    GameFixture f;
    const auto stages = app::playableStages(f.game->runtime());
    ASSERT_FALSE(stages.empty());
    // Long enough for every stage to come up many times, however many there are.
    const int steps = 3000 * static_cast<int>(stages.size());
    const auto r = runHeadless("", {"--monkey", std::to_string(steps), "--seed", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out.substr(0, 2000);
    ASSERT_EQ(r.lines.size(), 1u);
    const json& m = r.last()["monkey"];
    EXPECT_EQ(m["steps"], steps);
    EXPECT_EQ(m["stages"], json(stages));
    EXPECT_EQ(m["breaks"], 0);
    for (int n : stages) EXPECT_GT(m["plays"].value(std::to_string(n), 0), 0) << "stage " << n << " never played";
    EXPECT_GT(m["clears"].get<int>(), 0);
    EXPECT_GT(m["failures"].get<int>(), 0);
}

TEST(Monkey, TheSameSeedPlaysTheSameRun) {
    std::ostringstream a, b, err;
    app::MonkeyOptions o;
    o.steps = 3000;
    o.seed = 11;
    ASSERT_EQ(app::runMonkey(o, fixtureSessions(), a, err), 0) << err.str();
    ASSERT_EQ(app::runMonkey(o, fixtureSessions(), b, err), 0) << err.str();
    auto figures = [](const std::string& line) {
        json j = json::parse(line)["monkey"];
        j.erase("seconds");
        return j;
    };
    EXPECT_EQ(figures(a.str()), figures(b.str()));
}

TEST(Monkey, APlantedBreakExitsFourWithAScriptThatReplaysIt) {
    // Planted: stage 2 on screen with something in the bar.
    auto planted = [](shell::R509& g) {
        const bool any = std::any_of(g.itemh_arr.begin(), g.itemh_arr.end(), [](const auto& r) { return bool(r); });
        return g.currentFrame() == shell::stageFrameOf(2) && any;
    };
    app::MonkeyOptions o;
    o.steps = 200000;
    o.seed = 5;
    o.lang = "en";
    o.platform = "Linux";
    o.plant = [&](app::Game& game) { return planted(*game.gameClip()) ? std::string("planted") : std::string(); };
    std::ostringstream out, err;
    ASSERT_EQ(app::runMonkey(o, fixtureSessions(), out, err), 4) << out.str().substr(0, 500);
    EXPECT_NE(err.str().find("a break at step"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("planted"), std::string::npos) << err.str();
    const std::string script = out.str();
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(script, seed, std::regex("--seed ([0-9]+) --lang en --platform Linux")))
        << script.substr(0, 800);
    EXPECT_EQ(script.substr(script.size() - 6), "state\n");

    TempDir data;
    std::ofstream(data.path() / "r509save.txt") << "clear_stage=30\n";
    const auto r = runHeadless(script, {"--data-dir", data.str(), "--seed", seed[1].str(), "--lang", "en",
                                        "--platform", "Linux"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& s = r.last();
    EXPECT_EQ(s["frame"], shell::stageFrameOf(2)) << s;
    EXPECT_TRUE(std::any_of(s["items"].begin(), s["items"].end(), [](const json& id) { return id != 0; })) << s;
}

TEST(Monkey, EverySeedItPrintsIsTakenBack) {
    // A session's seed is any 64-bit number; the replay line must be accepted.
    for (const char* seed : {"0", "13877614986023876344", "18446744073709551615"})
        EXPECT_EQ(runHeadless("", {"--seed", seed}).exitCode, 0) << seed;
    for (const char* seed : {"18446744073709551616", "99999999999999999999", "123456789012345678901", "-1", ""})
        EXPECT_EQ(runHeadless("", {"--seed", seed}).exitCode, 2) << seed;
}

TEST(Monkey, StepsAreCountedAndNeedHeadlessPlay) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--monkey", "0"}, {"--monkey", "many"},
                                                                  {"--monkey", "1000000001"},
                                                                  {"--monkey", "5", "--script", "x"}}) {
        const auto r = runHeadless("", args);
        EXPECT_EQ(r.exitCode, 2) << args[1];
        EXPECT_NE(r.err.find("--monkey"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace hc::test
