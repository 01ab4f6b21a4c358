#include "app/settings.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/input_file.h"

namespace hc::app {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The scheme of an address the game may hand to a browser or fetch, in lower
// case, or empty when it is not a plain http/https address with a host.
std::string webScheme(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return {};  // no spaces or control characters
    const auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return {};
    const std::string rest = url.substr(colon + 3);
    const auto hostEnd = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, hostEnd);
    if (authority.empty() || authority.find('@') != std::string::npos) return {};
    return scheme;
}

}  // namespace

bool validTextSet(const std::string& texts) { return texts == "ja" || texts == "en"; }

context::Settings loadSettings(const std::string& path) {
    return parseSettings(platform::readInputFileOrThrow(path, platform::FileKind::Settings), path);
}

context::Settings parseSettings(const std::string& text, const std::string& path) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": bad JSON: " + e.what());
    }
    if (!j.is_object()) throw std::runtime_error(path + ": expected an object of settings");
    context::Settings s;
    struct Entry {
        const char* key;
        std::string context::Settings::*field;
    };
    const Entry entries[] = {
        {"google_apps_url", &context::Settings::google_apps_url},
        {"ios_apps_url", &context::Settings::ios_apps_url},
        {"web_apps_url", &context::Settings::web_apps_url},
        {"facebook_url", &context::Settings::facebook_url},
        {"facebook_id_url", &context::Settings::facebook_id_url},
        {"youtube_url", &context::Settings::youtube_url},
        {"twitter_url", &context::Settings::twitter_url},
        {"hp_url", &context::Settings::hp_url},
        {"ad_config_host", &context::Settings::ad_config_host},
    };
    std::set<std::string> known{"texts", "hints"};
    for (const auto& e : entries) {
        known.insert(e.key);
        if (!j.contains(e.key)) throw std::runtime_error(path + ": '" + e.key + "' is missing");
        if (!j[e.key].is_string()) throw std::runtime_error(path + ": '" + e.key + "' must be a text");
        const std::string v = j[e.key].get<std::string>();
        if (webScheme(v).empty())
            throw std::runtime_error(path + ": '" + e.key + "' must be an http or https address, not '" + v + "'");
        s.*(e.field) = v;
    }
    // A misspelt key would otherwise leave its address at the shipped value unnoticed.
    for (const auto& [key, value] : j.items())
        if (!known.count(key)) throw std::runtime_error(path + ": unknown setting '" + key + "'");

    // Optional: the shipped texts are the Japanese ones.
    if (j.contains("texts")) {
        if (!j["texts"].is_string() || !validTextSet(j["texts"].get<std::string>()))
            throw std::runtime_error(path + ": 'texts' must be \"ja\" or \"en\"");
        s.texts = j["texts"].get<std::string>();
    }
    if (j.contains("hints")) {
        if (!j["hints"].is_boolean()) throw std::runtime_error(path + ": 'hints' must be true or false");
        s.hints = j["hints"].get<bool>();
    }

    // The configuration is fetched, not shown: https only, and the file's path goes after it.
    if (webScheme(s.ad_config_host) != "https")
        throw std::runtime_error(path + ": 'ad_config_host' must be an https address, not '" + s.ad_config_host + "'");
    if (s.ad_config_host.find_first_of("?#") != std::string::npos)
        throw std::runtime_error(path + ": 'ad_config_host' must be a bare address without '?' or '#', not '" +
                                 s.ad_config_host + "'");
    while (s.ad_config_host.back() == '/') s.ad_config_host.pop_back();
    return s;
}

}  // namespace hc::app
