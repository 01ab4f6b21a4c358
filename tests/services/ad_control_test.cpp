// The ad configuration fetch and the one-time set-up, against a real local
// HTTPS server, in the real game.
#include "services/ad_control.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/services/ad_support.h"

using namespace hc::test::ads;
using hc::test::GameFixture;

namespace {

// Gives the absent value the type of the ad fields. Absent differs from empty here: the Empty row
// of TestSwitch stores "", while its Absent row stores nothing.
std::optional<std::string> none() { return std::nullopt; }

// The wrapper, found where the set-up put it: at the top level of the display.
const hc::services::Admobane* topLevelWrapper(const GameFixture& f) {
    const hc::services::Admobane* found = nullptr;
    for (const auto& c : f.game->runtime().root()->children())
        if (auto* w = dynamic_cast<const hc::services::Admobane*>(c.get())) {
            // Not fatal, so the walk goes on and a second wrapper is reported while the last one
            // found is returned.
            EXPECT_EQ(found, nullptr) << "more than one ad wrapper";
            found = w;
        }
    return found;
}

// Nothing of the ads happened: no call, no wrapper, no field.
void expectNoAds(const GameFixture& f, const std::vector<json>& events) {
    // The caller passes events it has already taken, since taking them empties the game's list.
    // The other checks read the state as it is now, so call this straight after the step in
    // question.
    const auto& ads = f.g().ads;
    EXPECT_EQ(adCalls(events), std::vector<json>{});
    EXPECT_FALSE(ads.admob_check);
    EXPECT_EQ(ads.admob_ane, nullptr);
    EXPECT_EQ(topLevelWrapper(f), nullptr);
    EXPECT_FALSE(f.ads.bannerShown());
    EXPECT_EQ(ads.admobid, none());
    EXPECT_EQ(ads.admob_test, none());
}

// One platform and language with all that should follow from kFullConfig. The path is appended to
// the served host to give the one address requested, and calls is the complete ordered list, so an
// extra call fails as surely as a missing one.
struct GoodCase {
    std::string name, platform, lang, path;
    std::string ad1name, hint_url;
    std::vector<json> calls;
    bool bannerVisible;
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class GoodConfig : public testing::TestWithParam<GoodCase> {};

// Reaching the title sends the request, but the answer is delivered only by sync. Taking the
// events on both sides of sync therefore shows that no ad call is made before the configuration is
// in.
TEST_P(GoodConfig, IsReadAndSetsUpThePlatformsBanner) {
    const GoodCase& c = GetParam();
    const std::string host = serveConfig(kFullConfig);
    auto f = adGame(c.platform, c.lang, host);
    f->toTitle();
    auto before = parse(f->takeEvents());
    EXPECT_EQ(httpGets(before), std::vector<std::string>{host + c.path});
    EXPECT_EQ(adCalls(before), std::vector<json>{}) << "nothing before the answer";

    sync(*f);
    auto after = parse(f->takeEvents());
    EXPECT_EQ(httpDone(after), std::vector<bool>{true});
    EXPECT_EQ(adCalls(after), c.calls);

    const auto& ads = f->g().ads;
    EXPECT_EQ(ads.admobid, "ca-app-pub-1111/2222");
    EXPECT_EQ(ads.admobid_inter, "ca-app-pub-1111/3333");
    EXPECT_EQ(ads.admob_test, "true");
    EXPECT_EQ(ads.ad1name, c.ad1name);
    EXPECT_EQ(ads.hint_url, c.hint_url);
    EXPECT_TRUE(ads.admob_check);
    EXPECT_TRUE(ads.isCheck);
    // Fatal, so that a missing wrapper ends the test before admob_ane is dereferenced below.
    ASSERT_NE(topLevelWrapper(*f), nullptr);
    EXPECT_EQ(topLevelWrapper(*f), ads.admob_ane);
    EXPECT_TRUE(ads.admob_ane->Success_ad);
    EXPECT_FALSE(ads.admob_ane->Faild_ad);
    EXPECT_TRUE(f->ads.testMode());
    // Android's list ends in kHide, so its banner is set up but not visible. The iOS list has no
    // such call, and its banner stays up.
    EXPECT_EQ(f->ads.bannerVisible(), c.bannerVisible);
}

// The id is the decoded one: the file carries ca-app-pub-1111%2F2222, and the service must get the
// slash.
const json kInit = {{"ad", "init"}, {"id", "ca-app-pub-1111/2222"}};
const json kTestIds = {{"ad", "testDeviceIds"}};
const json kEnableTest = {{"ad", "enableTestDevices"}, {"ids", {"SIMULATED-DEVICE"}}};
const json kMrect = {{"ad", "showBanner"}, {"type", "IAB_MRECT"}, {"h", "center"}, {"v", "center"}};
const json kSmart = {{"ad", "showBanner"}, {"type", "SMART_BANNER"}, {"h", "center"}, {"v", "bottom"}};
const json kHide = {{"ad", "setVisible"}, {"visible", false}};
const std::string kJpName = "\xE3\x81\xB2\xE3\x81\xBE";

INSTANTIATE_TEST_SUITE_P(
    Platforms, GoodConfig,
    testing::Values(
        GoodCase{"AndroidEnglish", "Android", "en", kAndroidPath, "Free games", "https://www.example.com/en/",
                 {kInit, kTestIds, kEnableTest, kMrect, kHide}, false},
        GoodCase{"AndroidJapanese", "Android", "ja", kAndroidPath, kJpName, "https://www.example.com/jp/",
                 {kInit, kTestIds, kEnableTest, kMrect, kHide}, false},
        GoodCase{"IosJapanese", "iOS", "ja", kIosPath, kJpName, "https://www.example.com/jp/",
                 {kInit, kTestIds, kEnableTest, kSmart}, true},
        // Any code but "ja" reads the English keys; the platform is found inside a longer string.
        GoodCase{"IosFrench", "Apple iOS 17", "fr", kIosPath, "Free games", "https://www.example.com/en/",
                 {kInit, kTestIds, kEnableTest, kSmart}, true}),
    [](const auto& info) { return info.param.name; });

// One value of admob_test in two forms: the raw text put in the body, and the text the game should
// hold after decoding. For example, true+ is stored as "true " and must leave test mode off.
struct SwitchCase {
    std::string name;
    std::optional<std::string> encoded;  // as served; nothing: the key is absent
    std::optional<std::string> stored;
    bool testMode;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class TestSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(TestSwitch, OnlyExactlyTrueRegistersTheTestDevice) {
    const SwitchCase& c = GetParam();
    std::string body = "admob_id=ca-app-pub-1";
    // Appended without encoding it here, so that the escapes in the table reach the game's own
    // decoder: tr%75e arrives as written and is read as true.
    if (c.encoded) body += "&admob_test=" + *c.encoded;
    auto f = adGame("Android", "en", serveConfig(body));
    f->toTitle();
    sync(*f);
    const auto calls = adCalls(parse(f->takeEvents()));
    EXPECT_EQ(f->g().ads.admob_test, c.stored);
    EXPECT_EQ(f->ads.testMode(), c.testMode);
    std::vector<json> want = androidSetUp("ca-app-pub-1");
    // The two test calls belong right after init and before the banner is shown, so they go in at
    // index 1. The list grows from three calls to five: init, testDeviceIds, enableTestDevices,
    // showBanner, setVisible.
    if (c.testMode) want.insert(want.begin() + 1, {kTestIds, kEnableTest});
    EXPECT_EQ(calls, want);
}

// The comparison is made on the decoded value and forgives neither case nor white space. A row is
// on only if decoding leaves exactly the four letters true.
INSTANTIATE_TEST_SUITE_P(Values, TestSwitch,
                         testing::Values(SwitchCase{"Exact", "true", "true", true},
                                         SwitchCase{"PercentEncoded", "tr%75e", "true", true},
                                         SwitchCase{"Capitals", "TRUE", "TRUE", false},
                                         SwitchCase{"Capitalised", "True", "True", false},
                                         SwitchCase{"TrailingSpace", "true+", "true ", false},
                                         SwitchCase{"LeadingSpace", "%20true", " true", false},
                                         SwitchCase{"TrailingNewline", "true\n", "true\n", false},
                                         SwitchCase{"False", "false", "false", false},
                                         SwitchCase{"One", "1", "1", false},
                                         SwitchCase{"Empty", "", "", false},
                                         SwitchCase{"Absent", std::nullopt, std::nullopt, false}),
                         [](const auto& info) { return info.param.name; });

// Holds a function rather than an address, so the server is started and the body written only when
// the case runs, not while the table is being built.
struct FailureCase {
    std::string name;
    std::string (*host)();
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedFetch : public testing::TestWithParam<FailureCase> {};

// No ads and nothing shown, until a later stage choice fetches a good file.
TEST_P(FailedFetch, ShowsNothingAndTheNextStageChoiceFetchesAgain) {
    // Called once and kept, because some of these functions serve their body under a new base
    // address at each call, and the request is compared with this one below.
    const std::string bad = GetParam().host();
    auto f = adGame("Android", "en", bad);
    f->toTitle();
    // The default wait of 5 seconds is longer than the 1 second timeouts set by adGame, so even
    // the host that never answers has failed by the time this returns.
    sync(*f);
    auto events = parse(f->takeEvents());
    EXPECT_EQ(httpGets(events), std::vector<std::string>{bad + kAndroidPath});
    // Only the number of completions is compared, since a refused body can arrive intact while a
    // server error completes with ok false.
    EXPECT_EQ(httpDone(events).size(), 1u) << "a bad body arrives, only to be refused";
    expectNoAds(*f, events);

    // The host answers properly by the time the player picks a stage.
    const std::string good = serveConfig("admob_id=ca-app-pub-9");
    // Changed in the running game: the host is read again for each fetch, so the next stage choice
    // asks the new address.
    f->game->context().settings.ad_config_host = good;
    chooseStage(*f, 1);
    ASSERT_EQ(f->g().stage_num, 1);
    events = parse(f->takeEvents());
    EXPECT_EQ(httpGets(events), std::vector<std::string>{good + kAndroidPath});
    // The stage choice only sends the request. The set-up has to wait for the answer that the next
    // sync delivers.
    EXPECT_EQ(adCalls(events), std::vector<json>{});
    sync(*f);
    events = parse(f->takeEvents());
    EXPECT_EQ(httpDone(events), std::vector<bool>{true});
    EXPECT_EQ(adCalls(events), androidSetUp("ca-app-pub-9"));
    EXPECT_TRUE(f->g().ads.admob_check);
}

std::string missingFile() { return server().url("/nothing/here"); }
std::string serverError() { return server().url("/status/503"); }
std::string neverAnswers() { return server().url("/hang"); }
std::string noServer() { return deadHost(); }
// Well formed, but past the 64 KiB cap.
std::string oversized() { return serveConfig("admob_id=ca-app-pub-1&pad=" + std::string(70 * 1024, 'x')); }
std::string pairWithoutValue() { return serveConfig("admob_id=ca-app-pub-1&admob_test"); }
// The '&' cuts the escape short after %2. The sound admob_test pair behind it does not save the
// file, as nothing is kept from a body that fails to decode.
std::string brokenEscape() { return serveConfig("admob_id=ca-app-pub-1%2&admob_test=true"); }

// These ways fail at different points: some never deliver a file, others deliver one that is
// refused. The oversized body pads its value with 70 * 1024 = 71680 bytes, against a cap of 65536.
INSTANTIATE_TEST_SUITE_P(Ways, FailedFetch,
                         testing::Values(FailureCase{"NotFound", missingFile}, FailureCase{"ServerError", serverError},
                                         FailureCase{"NeverAnswers", neverAnswers}, FailureCase{"NoServer", noServer},
                                         FailureCase{"OversizedBody", oversized},
                                         FailureCase{"PairWithoutValue", pairWithoutValue},
                                         FailureCase{"BrokenEscape", brokenEscape}),
                         [](const auto& info) { return info.param.name; });

TEST(AdSetUp, KeepsTryingAtEachStageChoiceAndSetsUpOnlyOnce) {
    auto f = adGame("Android", "en", serverError());
    f->toTitle();
    sync(*f);
    chooseStage(*f, 1);  // fails again
    sync(*f);
    auto events = parse(f->takeEvents());
    // Two completions, one from the boot fetch and one from the stage choice, as no events were
    // taken in between. The outer parentheses keep the comma inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(httpDone(events), (std::vector<bool>{false, false}));
    expectNoAds(*f, events);

    // Back to the title through the failure overlay; the host has recovered.
    f->game->context().settings.ad_config_host = serveConfig("admob_id=ca-app-pub-5");
    f->overOverlayReady();
    f->tap("r509/@GameOver/top_cl");
    f->tick();
    ASSERT_EQ(f->g().currentFrame(), hc::shell::kTitleFrame);
    chooseStage(*f, 1);
    sync(*f);
    events = parse(f->takeEvents());
    EXPECT_EQ(httpDone(events), std::vector<bool>{true});
    EXPECT_EQ(adCalls(events), androidSetUp("ca-app-pub-5"));

    // Set up: stage choices fetch nothing more.
    f->overOverlayReady();
    // Goes through a retry as well as a return to the title, so both ways into a stage are covered
    // by the empty request list below.
    f->tap("r509/@GameOver/retry_cl");
    f->tick(2);
    f->overOverlayReady();
    f->tap("r509/@GameOver/top_cl");
    f->tick();
    chooseStage(*f, 1);
    sync(*f, 0.5);
    events = parse(f->takeEvents());
    EXPECT_EQ(httpGets(events), std::vector<std::string>{});
    EXPECT_EQ(adCalls(events), std::vector<json>{});
    EXPECT_NE(topLevelWrapper(*f), nullptr);
}

TEST(AdSetUp, BootFetchStillOutWhenAStageIsChosenGivesOneSetUp) {
    const std::string host = serveConfig(kFullConfig);
    auto f = adGame("Android", "en", host);
    f->toTitle();
    // No sync before this, so the boot request is still open when the stage choice sends its own.
    chooseStage(*f, 1);
    sync(*f);
    const auto events = parse(f->takeEvents());
    EXPECT_EQ(httpGets(events), (std::vector<std::string>{host + kAndroidPath, host + kAndroidPath}));
    EXPECT_EQ(httpDone(events), std::vector<bool>{true}) << "the first load gives way to the second";
    // Two requests but one completion, hence one set-up. A second run would repeat all five calls
    // here.
    EXPECT_EQ(adCalls(events), (std::vector<json>{kInit, kTestIds, kEnableTest, kMrect, kHide}));
}

// The set-up runs once without the keys; each call then fails inside its guard.
TEST(AdSetUp, MissingKeysStillSetUpOnceAndFailSilently) {
    auto f = adGame("Android", "en", serveConfig("unrelated=1"));
    f->toTitle();
    sync(*f);
    const auto& ads = f->g().ads;
    EXPECT_TRUE(ads.admob_check);
    EXPECT_NE(topLevelWrapper(*f), nullptr);
    for (const auto& field : {ads.admobid, ads.admobid_inter, ads.admob_test, ads.ad1name, ads.hint_url})
        EXPECT_EQ(field, none());
    // Three calls and not five: with admob_test absent, the two test device calls are never made.
    // The size check is fatal because the entries are indexed next.
    const auto calls = adCalls(parse(f->takeEvents()));
    ASSERT_EQ(calls.size(), 3u) << json(calls).dump();
    EXPECT_EQ(calls[0]["ad"], "init");
    EXPECT_EQ(calls[1]["ad"], "showBanner");
    EXPECT_EQ(calls[2]["ad"], "setVisible");
    for (const auto& c : calls) EXPECT_TRUE(c.contains("error")) << c.dump();
    EXPECT_FALSE(f->ads.bannerShown());
    // admob_check is true above while Success_ad is false: the first records that the set-up has
    // run, not that it worked, and so no further fetch is made for such a file.
    EXPECT_FALSE(ads.admob_ane->Success_ad);

    // The toggle's presses reach the service and fail there, unseen.
    chooseStage(*f, 1);
    f->tick();
    // The tap returns the path it hit. The toggle moves to frame 4 although the call behind it
    // fails, so its frame does not prove that a banner is visible.
    EXPECT_EQ(f->tap("r509/adbt/cl_1"), "r509/adbt/cl_1");
    EXPECT_EQ(f->clipAt("r509/adbt").currentFrame(), 4);
    EXPECT_FALSE(f->ads.bannerVisible());
}

// Neither Android nor iOS: no request at boot nor at a stage choice, even
// with a good file waiting.
TEST(AdSetUp, OtherPlatformsNeverAsk) {
    const std::string host = serveConfig(kFullConfig);
    // The last two names show that the platform match minds case: android and IOS count as other
    // platforms, while "Apple iOS 17" in the table above is accepted.
    for (const char* platform : {"Linux", "Windows", "Mac OS X", "android", "IOS"}) {
        SCOPED_TRACE(platform);
        auto f = adGame(platform, "en", host);
        f->toTitle();
        chooseStage(*f, 1);
        sync(*f, 0.3);
        const auto events = parse(f->takeEvents());
        EXPECT_EQ(httpGets(events), std::vector<std::string>{});
        expectNoAds(*f, events);
        EXPECT_FALSE(f->at("r509/adbt")->visible);
    }
}

}  // namespace
