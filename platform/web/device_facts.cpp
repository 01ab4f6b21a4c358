#include "platform/web/device_facts.h"

#include <cctype>

namespace hc::platform::web {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The part after "scheme://" when the address is that scheme with a host.
bool hasScheme(const std::string& url, const std::string& scheme) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const std::string head = scheme + "://";
    if (url.size() <= head.size() || lower(url.substr(0, head.size())) != head) return false;
    const std::string rest = url.substr(head.size());
    const auto end = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, end);
    return !authority.empty() && authority.find('@') == std::string::npos;
}

}  // namespace

std::string manufacturerFromUserAgent(const std::string& userAgent, int maxTouchPoints) {
    const std::string ua = lower(userAgent);
    if (contains(ua, "android")) return "Android";
    if (contains(ua, "iphone") || contains(ua, "ipad") || contains(ua, "ipod")) return "iOS";
    if (contains(ua, "macintosh") && maxTouchPoints > 1) return "iOS";
    return "Web";
}

std::string languageFromTag(const std::string& tag) {
    std::string code;
    for (char c : tag) {
        if (c == '-' || c == '_') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return "en";
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code.size() >= 2 && code.size() <= 8 ? code : "en";
}

bool openableUrl(const std::string& url) { return hasScheme(url, "http") || hasScheme(url, "https"); }

bool fetchableUrl(const std::string& url) { return hasScheme(url, "https"); }

}  // namespace hc::platform::web
