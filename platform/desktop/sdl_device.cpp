#include "platform/desktop/sdl_device.h"

#include <SDL2/SDL.h>

#include <cctype>

namespace hc::platform::desktop {

namespace {

std::string preferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string out;
    if (locales && locales[0].language) out = locales[0].language;
    SDL_free(locales);
    return out.empty() ? "en" : out;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

SdlDevice::SdlDevice(std::optional<std::string> manufacturer, std::optional<std::string> language)
    : manufacturer_(manufacturer ? *manufacturer : SDL_GetPlatform()),
      language_(language ? *language : preferredLanguage()) {}

bool SdlUrlOpener::allowed(const std::string& url) {
    const bool http = startsWithNoCase(url, "http://") && url.size() > 7;
    const bool https = startsWithNoCase(url, "https://") && url.size() > 8;
    if (!http && !https) return false;
    // Control characters or spaces have no place in an address handed to a shell helper.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

void SdlUrlOpener::open(const std::string& url) {
    if (!allowed(url)) return;
    if (SDL_OpenURL(url.c_str()) != 0) SDL_Log("cannot open %s: %s", url.c_str(), SDL_GetError());
}

}  // namespace hc::platform::desktop
