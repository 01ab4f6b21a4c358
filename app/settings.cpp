#include "app/settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace hc::app {

namespace {
bool webAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0 && url.size() > std::string(p).size(); };
    if (!starts("https://") && !starts("http://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}
}  // namespace

shell::Settings loadSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": the settings file cannot be opened");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(ss.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": bad JSON: " + e.what());
    }
    if (!j.is_object()) throw std::runtime_error(path + ": expected an object of settings");
    shell::Settings s;
    struct Entry {
        const char* key;
        std::string shell::Settings::*field;
    };
    const Entry entries[] = {
        {"google_apps_url", &shell::Settings::google_apps_url},
        {"ios_apps_url", &shell::Settings::ios_apps_url},
        {"web_apps_url", &shell::Settings::web_apps_url},
        {"facebook_url", &shell::Settings::facebook_url},
        {"facebook_id_url", &shell::Settings::facebook_id_url},
        {"youtube_url", &shell::Settings::youtube_url},
        {"twitter_url", &shell::Settings::twitter_url},
        {"hp_url", &shell::Settings::hp_url},
        {"ad_config_host", &shell::Settings::ad_config_host},
    };
    for (const auto& e : entries) {
        if (!j.contains(e.key)) throw std::runtime_error(path + ": '" + e.key + "' is missing");
        if (!j[e.key].is_string()) throw std::runtime_error(path + ": '" + e.key + "' must be a text");
        const std::string v = j[e.key].get<std::string>();
        if (!webAddress(v))
            throw std::runtime_error(path + ": '" + e.key + "' must be an http or https address, not '" + v + "'");
        s.*(e.field) = v;
    }
    if (s.ad_config_host.rfind("https://", 0) != 0)
        throw std::runtime_error(path + ": 'ad_config_host' must be an https address");
    while (!s.ad_config_host.empty() && s.ad_config_host.back() == '/') s.ad_config_host.pop_back();
    return s;
}

}  // namespace hc::app
