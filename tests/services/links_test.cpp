// The title's five link buttons on each kind of platform.
#include "services/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/game_fixture.h"

using nlohmann::json;

namespace {

// The name only labels the generated test, while platform is the string given to the fixture, so
// the two may differ, as Ios and iOS do.
struct PlatformLinks {
    std::string name, platform;
    std::string apps, facebook;  // the two buttons whose address depends on the platform
};
// Googletest finds this by argument-dependent lookup and prints the platform in a failing case
// instead of the struct's raw bytes.
void PrintTo(const PlatformLinks& c, std::ostream* os) { *os << c.platform; }

class Links : public testing::TestWithParam<PlatformLinks> {};

// Each button opens its address for this platform, then clicks.
TEST_P(Links, EachButtonOpensItsAddressThenClicks) {
    const PlatformLinks& c = GetParam();
    hc::test::GameFixture f(c.platform);
    const auto& s = f.game->context().settings;
    f.toTitle();
    // Drops what reaching the title emitted, so the two events counted after a press come from
    // that press alone.
    f.takeEvents();
    const struct {
        const char* button;
        std::string url;
        // A reference, because the table is built before the first tap: a copy would still hold
        // the old address when it is compared. Four rows share open_url, so each of those presses
        // must overwrite the one before.
        const std::string& field;  // where the handler keeps the address
    } presses[] = {
        {"apps", c.apps, f.g().links.apps_url},
        {"facebook", c.facebook, f.g().links.open_url},
        {"youtube", s.youtube_url, f.g().links.open_url},
        {"twitter", s.twitter_url, f.g().links.open_url},
        {"hp", s.hp_url, f.g().links.open_url},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.button);
        f.tap(std::string("r509/") + p.button);
        const auto events = f.takeEvents();
        // Stops here on a wrong count, since both events are indexed below.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(json::parse(events[0]), (json{{"open_url", p.url}}));
        EXPECT_EQ(json::parse(events[1])["sound"], "SeClick") << "the click comes after the open request";
        EXPECT_EQ(p.field, p.url);
    }
}

// The addresses as they are shipped, by field.
const std::string kGoogle = "https://play.example.com/store/apps/developer?id=Hungry+Critter+Games";
const std::string kIosApps = "https://apps.example.com/jp/developer/hungry-critter-games/id000000000";
const std::string kWebApps = "https://www.example.com/games/";
const std::string kFacebookName = "https://social.example.com/hungrycrittergames";
const std::string kFacebookId = "https://social.example.com/100000000000000";

// Android and Linux share the Facebook address by name and differ in the apps page; iOS differs
// from both in both.
INSTANTIATE_TEST_SUITE_P(Platforms, Links,
                         testing::Values(PlatformLinks{"Android", "Android", kGoogle, kFacebookName},
                                         PlatformLinks{"Ios", "iOS", kIosApps, kFacebookId},
                                         PlatformLinks{"Other", "Linux", kWebApps, kFacebookName}),
                         [](const auto& info) { return info.param.name; });

// Entering the title again arms the buttons again, but once.
TEST(LinksArming, OnePressOpensOnceAfterTheTitleReturns) {
    hc::test::GameFixture f("Android");
    f.toTitle();
    f.tap("r509/start_cl");
    f.tick();
    f.tap("r509/top");
    f.tick();
    ASSERT_EQ(f.g().currentFrame(), hc::shell::kTitleFrame);
    f.takeEvents();
    f.tap("r509/twitter");
    const auto events = f.takeEvents();
    // A handler armed twice would add a second open request, and the count would no longer be two.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(json::parse(events[0]), (json{{"open_url", f.game->context().settings.twitter_url}}));
}

}  // namespace
