/*
 * Pins down, through tables of inputs and expected results, how facts about a browser are derived
 * from its strings. The user agent and touch point count give a manufacturer, the language tag
 * gives a short code, and an address is judged separately for opening and for fetching. Each table
 * includes empty or malformed input, and each check prints the input that failed.
 */
#include "platform/web/device_facts.h"

#include <gtest/gtest.h>

namespace {

using namespace hc::platform::web;

TEST(WebDevice, ManufacturerFromTheUserAgent) {
    struct Case {
        const char* ua;
        // Decides only the Macintosh rows here: the same user agent gives "iOS" with 5 points and
        // "Web" with 0.
        int touchPoints;
        const char* want;
    };
    const Case cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/126.0 Mobile Safari/537.36", 5, "Android"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148", 5, "iOS"},
        {"Mozilla/5.0 (iPad; CPU OS 15_0 like Mac OS X) AppleWebKit/605.1.15", 5, "iOS"},
        // iPadOS asks for desktop pages and says it is a Mac; only its touch screen tells.
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.5 Safari/605.1.15", 5, "iOS"},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.5 Safari/605.1.15", 0, "Web"},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 HeadlessChrome/156.0 Safari/537.36", 0, "Web"},
        {"", 0, "Web"},
    };
    for (const Case& c : cases) EXPECT_EQ(manufacturerFromUserAgent(c.ua, c.touchPoints), c.want) << c.ua;
}

TEST(WebDevice, LanguageCodeOfTheBrowsersTag) {
    // The code is the part before the first '-' or '_', in lower case, and may have three letters.
    // An empty tag, a single letter or a part with a digit falls back to "en".
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "ja"}, {"ja-JP", "ja"}, {"JA-jp", "ja"}, {"en-US", "en"}, {"zh_Hant_TW", "zh"},
        {"fil-PH", "fil"}, {"", "en"}, {"x", "en"}, {"1a-b", "en"},
    };
    for (const auto& [tag, want] : cases) EXPECT_EQ(languageFromTag(tag), want) << tag;
}

TEST(WebDevice, WhichAddressesMayBeOpenedOrFetched) {
    struct Case {
        const char* url;
        // Fetching is the stricter of the two: plain http may be opened but not fetched, and no
        // row allows fetching without opening.
        bool open, fetch;
    };
    const Case cases[] = {
        {"https://www.example.com/games/", true, true},
        {"HTTPS://www.example.com", true, true},
        {"http://www.example.com/", true, false},
        {"javascript:alert(1)", false, false},
        {"data:text/html,hi", false, false},
        {"https://", false, false},
        {"https:///path", false, false},
        {"https://user@evil.example/", false, false},
        {"https://www.example.com/a b", false, false},
        {"https://www.example.com/\n", false, false},
        {"ftp://www.example.com/", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openableUrl(c.url), c.open) << c.url;
        EXPECT_EQ(fetchableUrl(c.url), c.fetch) << c.url;
    }
}

}  // namespace
