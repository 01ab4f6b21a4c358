// The banner toggle adbt, played through the real game.
#include "services/banner_toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/ad_support.h"
#include "tests/support/headless_run.h"

using namespace hc::test::ads;
using hc::test::runHeadless;
using hc::test::TempDir;

namespace {

// Plays to stage 1 without a sync, so the configuration is still outstanding unless the test
// delivers it. Ticks print nothing and each tap prints one line, which makes two lines of output.
const char* kToStage1 = "tick 3\ntap r509/start_cl\ntick\ntap r509/n_1\ntick 2\n";

// The answers after the two taps of kToStage1.
std::vector<json> afterStage1(const hc::test::HeadlessResult& r) {
    // This check does not stop the helper, so the return below keeps begin() + 2 from running past
    // the end. The caller's own size check then fails on the empty list.
    EXPECT_GE(r.lines.size(), 2u) << r.out;
    if (r.lines.size() < 2) return {};
    return {r.lines.begin() + 2, r.lines.end()};
}

// The sound names and ad calls of one `events` answer, in order.
std::vector<std::string> soundsAndAds(const json& events) {
    // Ad calls are kept as their JSON text, so that sounds and calls fit in one list and their
    // order against each other can be compared. Other events, such as requests, are dropped.
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.contains("sound")) out.push_back(e["sound"]);
        if (e.contains("ad")) out.push_back(e.dump());
    }
    return out;
}

// Built by dump, as in soundsAndAds, so both sides have the same key order and spacing.
const std::string kShow = json{{"ad", "setVisible"}, {"visible", true}}.dump();
const std::string kHide = json{{"ad", "setVisible"}, {"visible", false}}.dump();

// Opened before the configuration arrives: the close button shows over a
// banner that the set-up then hides; close and open show it.
TEST(BannerToggle, OpenedBeforeTheConfigurationThenClosedAndOpened) {
    TempDir dir;
    const auto r = runHeadless(std::string(kToStage1) +
                                   "events\n"
                                   "get r509/adbt.frame\n"
                                   "tap r509/adbt/cl_1\n"
                                   "get r509/adbt.frame\n"
                                   "events\n"
                                   "sync\n"
                                   "events\n"
                                   "get r509/adbt.frame\n"
                                   "tap r509/adbt/cl_2\n"
                                   "get r509/adbt.frame\n"
                                   "tick\n"
                                   "get r509/adbt.frame\n"
                                   "events\n"
                                   "tap r509/adbt/cl_1\n"
                                   "get r509/adbt.frame\n"
                                   "events\n"
                                   "state\n",
                               headlessArgs(dir, "Android", serveConfig("admob_id=ca-app-pub-7")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = afterStage1(r);
    // The script has 17 commands after the opening, and sync and tick print nothing, which leaves
    // 15 answers. Adding a command that prints shifts the indices after it.
    ASSERT_EQ(lines.size(), 15u) << r.out;
    EXPECT_EQ(lines[1], 2) << "resting on the open button";
    EXPECT_EQ(lines[2]["hit"], "r509/adbt/cl_1");
    EXPECT_EQ(lines[3], 4);
    // The press plays its sound and turns the toggle, but with no set-up yet there is no service
    // call to make.
    EXPECT_EQ(soundsAndAds(lines[4]), std::vector<std::string>{"SeClick"}) << "no ads yet";

    const json& arrival = lines[5];
    std::vector<std::string> setUp;
    for (const auto& c : adCalls(std::vector<json>(arrival.begin(), arrival.end()))) setUp.push_back(c.dump());
    std::vector<std::string> want;
    for (const auto& c : androidSetUp("ca-app-pub-7")) want.push_back(c.dump());
    EXPECT_EQ(setUp, want);
    EXPECT_EQ(lines[6], 4) << "the close button stays while the banner is hidden";

    EXPECT_EQ(lines[7]["hit"], "r509/adbt/cl_2");
    // Closing goes to frame 1, not straight to the open button. The tick in the script carries it
    // on to frame 2, where cl_1 can be pressed again.
    EXPECT_EQ(lines[8], 1);
    EXPECT_EQ(lines[9], 2) << "frame 1 plays on to the open button";
    // The set-up had already hidden the banner, yet closing still sends the call: the toggle does
    // not look at the banner's state first.
    EXPECT_EQ(soundsAndAds(lines[10]), (std::vector<std::string>{"SeClick", kHide}));
    EXPECT_EQ(lines[11]["hit"], "r509/adbt/cl_1");
    EXPECT_EQ(lines[12], 4);
    EXPECT_EQ(soundsAndAds(lines[13]), (std::vector<std::string>{"SeClick", kShow}));
    EXPECT_EQ(lines.back()["admob_check"], true);
}

// On iOS and elsewhere the toggle is never seen and takes no tap.
TEST(BannerToggle, HiddenAndDeafOffAndroid) {
    const std::string host = serveConfig("admob_id=ca-app-pub-7");
    for (const char* platform : {"iOS", "Linux"}) {
        SCOPED_TRACE(platform);
        TempDir dir;
        // Five answers, as sync prints nothing: three gets, the tap and the events. The tap is
        // made by position and not by name, so whatever lies at that point may take it.
        const auto r = runHeadless(std::string(kToStage1) +
                                       "sync\n"
                                       "get r509/adbt.visible\n"
                                       "get r509/adbt.frame\n"
                                       "get r509/adbt.playing\n"
                                       "tap 286 20\n"
                                       "events\n",
                                   headlessArgs(dir, platform, host));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto lines = afterStage1(r);
        ASSERT_EQ(lines.size(), 5u) << r.out;
        EXPECT_EQ(lines[0], false);
        EXPECT_EQ(lines[1], 1);
        EXPECT_EQ(lines[2], false);
        const json& hit = lines[3]["hit"];
        // Null means nothing was hit. Otherwise rfind with position 0 tests only the start of the
        // path, so a hit on the toggle or on a clip inside it fails.
        EXPECT_TRUE(hit.is_null() || hit.get<std::string>().rfind("r509/adbt", 0) != 0) << hit;
        // iOS has its smart banner up, and Linux never even asked.
        const std::vector<json> events(lines[4].begin(), lines[4].end());
        const bool ios = std::string(platform) == "iOS";
        // iOS asks twice, at boot and at the stage choice, because the script syncs only after the
        // stage is chosen.
        EXPECT_EQ(httpGets(events).size(), ios ? 2u : 0u);
        std::vector<json> calls;
        // Unlike Android's list, this has no setVisible call: the smart banner stays up after the
        // set-up.
        if (ios) calls = {{{"ad", "init"}, {"id", "ca-app-pub-7"}},
                          {{"ad", "showBanner"}, {"type", "SMART_BANNER"}, {"h", "center"}, {"v", "bottom"}}};
        EXPECT_EQ(adCalls(events), calls);
    }
}

// A toggle made anew (a retry) starts on its open button, whatever the banner shows.
TEST(BannerToggle, MadeAnewStartsOnTheOpenButton) {
    auto f = adGame("Android", "en", serveConfig("admob_id=ca-app-pub-7"));
    f->toTitle();
    chooseStage(*f, 1);
    sync(*f);
    f->tick();
    f->tap("r509/adbt/cl_1");
    ASSERT_TRUE(f->ads.bannerVisible());

    f->overOverlayReady();
    f->tap("r509/@GameOver/retry_cl");
    f->tick(2);
    ASSERT_EQ(f->g().stage_num, 1);
    // The new toggle rests on frame 2 while the old banner is still visible, so its frame and the
    // banner's state may disagree after a retry.
    EXPECT_EQ(f->clipAt("r509/adbt").currentFrame(), 2);
    EXPECT_TRUE(f->ads.bannerVisible());
    // Throws away the events so far, leaving only the call made by the next tap.
    f->takeEvents();
    EXPECT_EQ(f->tap("r509/adbt/cl_1"), "r509/adbt/cl_1");
    // Opening sends visible true even though the banner is already showing, which brings the
    // toggle and the banner back into step.
    EXPECT_EQ(adCalls(parse(f->takeEvents())), std::vector<json>{json::parse(kShow)});
    EXPECT_EQ(f->clipAt("r509/adbt").currentFrame(), 4);
}

}  // namespace
