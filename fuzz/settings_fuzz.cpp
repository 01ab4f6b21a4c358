// The settings file and its address checks. Besides not crashing: whatever
// passes holds only web addresses, and the ad configuration host is a bare
// https address that the file's path can follow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/settings.h"

namespace {
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
bool webAddress(const std::string& s) {
    if (!startsWithNoCase(s, "http://") && !startsWithNoCase(s, "https://")) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    hc::context::Settings s;
    try {
        s = hc::app::parseSettings(text, "settings.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const std::string* url : {&s.google_apps_url, &s.ios_apps_url, &s.web_apps_url, &s.facebook_url,
                                   &s.facebook_id_url, &s.youtube_url, &s.twitter_url, &s.hp_url})
        if (!webAddress(*url)) std::abort();
    const std::string& host = s.ad_config_host;
    if (!startsWithNoCase(host, "https://") || !webAddress(host)) std::abort();
    if (host.find_first_of("?#") != std::string::npos || host.back() == '/') std::abort();
    return 0;
}
