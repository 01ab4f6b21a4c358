// Where the game's data and the player's preference folder are looked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/data_dir.h"

namespace hc::app {
namespace {

TEST(PreferenceFolder, AnEmptyOrRelativeXdgDataHomeCountsAsUnset) {
    struct Case {
        std::optional<std::string> value;
        bool dropped;
    };
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Case& c : {Case{std::nullopt, false}, Case{"", true}, Case{"share", true}, Case{"./share", true},
                          Case{"/home/player/.data", false}, Case{"/", false}}) {
        const std::string what = c.value ? "'" + *c.value + "'" : "unset";
        if (c.value) ::setenv("XDG_DATA_HOME", c.value->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(dropInvalidXdgDataHome(), c.dropped) << what;
        const char* now = std::getenv("XDG_DATA_HOME");
        if (c.dropped || !c.value) EXPECT_EQ(now, nullptr) << what;
        else EXPECT_STREQ(now, c.value->c_str()) << what;
    }
    if (saved) ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace hc::app
