// Device facts and which links may leave the game.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/desktop/sdl_device.h"

namespace hc::platform::desktop {
namespace {

// With no arguments the facts come from SDL; with arguments, they are returned as given.
TEST(SdlDevice, OverridesWinOverWhatSdlReports) {
    const SdlDevice plain;
    EXPECT_EQ(plain.manufacturer(), SDL_GetPlatform());
    EXPECT_FALSE(plain.language().empty());
    // A locale such as en_US.UTF-8 has to be cut down to en, so none of its separators may be
    // left.
    EXPECT_EQ(plain.language().find_first_of("-_."), std::string::npos) << "a bare language code: " << plain.language();

    const SdlDevice phone("Android", "ja");
    EXPECT_EQ(phone.manufacturer(), "Android");
    EXPECT_EQ(phone.language(), "ja");
}

// Only the decision is tested, so no browser opens. The scheme must be http or https in either
// case, something must follow the slashes, and a space or line break anywhere refuses the address.
TEST(SdlUrlOpener, OnlyWebAddressesLeaveTheGame) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : {Case{"https://example.com/hint", true}, Case{"http://example.org", true},
                          Case{"HTTPS://EXAMPLE.COM", true}, Case{"https://", false}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"ftp://example.com", false}, Case{"", false},
                          Case{"https://example.com/a b", false}, Case{"https://example.com/\n--x", false},
                          Case{" https://example.com", false}}) {
        EXPECT_EQ(SdlUrlOpener::allowed(c.url), c.allowed) << '"' << c.url << '"';
    }
}

}  // namespace
}  // namespace hc::platform::desktop
