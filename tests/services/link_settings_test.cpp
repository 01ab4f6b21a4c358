// The shipped addresses: only http and https ever reach the browser, and a
// bad settings file stops the game before it starts.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/headless_run.h"

using nlohmann::json;

namespace {

json shipped() {
    std::ifstream in(std::string(HC_ASSET_DIR) + "/settings.json");
    return json::parse(in);
}

std::string write(const hc::test::TempDir& dir, const json& settings) {
    const std::string path = (dir.path() / "settings.json").string();
    std::ofstream(path) << settings.dump();
    return path;
}

TEST(LinkSettings, ShippedFileLoads) {
    const auto s = hc::app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json");
    EXPECT_EQ(s.facebook_id_url, shipped()["facebook_id_url"]);
    EXPECT_EQ(s.ad_config_host, "https://www.example.com");
}

TEST(LinkSettings, HintsAreOffUnlessTheFileTurnsThemOn) {
    hc::test::TempDir dir;
    EXPECT_FALSE(hc::app::loadSettings(std::string(HC_ASSET_DIR) + "/settings.json").hints);
    json j = shipped();
    for (const bool on : {true, false}) {
        j["hints"] = on;
        EXPECT_EQ(hc::app::loadSettings(write(dir, j)).hints, on);
    }
}

TEST(LinkSettings, AcceptsAnyCaseOfSchemeAndDropsTheHostsTrailingSlash) {
    hc::test::TempDir dir;
    json j = shipped();
    j["hp_url"] = "HTTP://www.example.com/pelk/";
    j["ad_config_host"] = "https://127.0.0.1:8443/base//";
    const auto s = hc::app::loadSettings(write(dir, j));
    EXPECT_EQ(s.hp_url, "HTTP://www.example.com/pelk/");
    EXPECT_EQ(s.ad_config_host, "https://127.0.0.1:8443/base");
}

struct Bad {
    std::string name, key;
    json value;  // null: the key is left out
    std::string says;
};
void PrintTo(const Bad& c, std::ostream* os) { *os << c.key << " " << c.value.dump(); }

class BadSettings : public testing::TestWithParam<Bad> {};

// Refused with a message naming the file and the key.
TEST_P(BadSettings, AreRefused) {
    const Bad& c = GetParam();
    hc::test::TempDir dir;
    json j = shipped();
    if (c.value.is_null()) j.erase(c.key);
    else j[c.key] = c.value;
    const std::string path = write(dir, j);
    try {
        hc::app::loadSettings(path);
        FAIL() << "accepted " << j.dump();
    } catch (const std::runtime_error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(path), std::string::npos) << msg;
        EXPECT_NE(msg.find("'" + c.key + "'"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSettings,
    testing::Values(Bad{"Script", "facebook_url", "javascript:alert(1)", "http or https"},
                    Bad{"File", "hp_url", "file:///etc/passwd", "http or https"},
                    Bad{"Ftp", "youtube_url", "ftp://www.example.com/", "http or https"},
                    Bad{"AppScheme", "ios_apps_url", "itms-apps://apps.example.com/id1", "http or https"},
                    Bad{"NoHost", "twitter_url", "https:///x", "http or https"},
                    Bad{"SchemeOnly", "web_apps_url", "https://", "http or https"},
                    Bad{"Empty", "google_apps_url", "", "http or https"},
                    Bad{"Space", "facebook_id_url", "https://social.example.com/a b", "http or https"},
                    Bad{"UserPart", "hp_url", "https://evil@www.example.com/", "http or https"},
                    Bad{"NotText", "youtube_url", 42, "must be a text"},
                    Bad{"Missing", "facebook_id_url", nullptr, "missing"},
                    Bad{"Misspelt", "facebok_url", "https://social.example.com/", "unknown setting"},
                    Bad{"PlainHttpHost", "ad_config_host", "http://www.example.com", "https"},
                    Bad{"HostWithQuery", "ad_config_host", "https://www.example.com/?a=1", "'?'"},
                    Bad{"HintsAsText", "hints", "yes", "true or false"},
                    Bad{"HintsAsNumber", "hints", 1, "true or false"}),
    [](const auto& info) { return info.param.name; });

TEST(LinkSettings, BadFileStopsTheGameWithAMessage) {
    hc::test::TempDir dir;
    json j = shipped();
    j["hp_url"] = "javascript:alert(1)";
    const auto r = hc::test::runHeadless("state\n", {"--settings", write(dir, j)});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("'hp_url' must be an http or https address"), std::string::npos) << r.err;
}

}  // namespace
