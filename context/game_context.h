// What the shell and the services both reach outside the display: the
// device's services and the shipped settings. It lies below both layers.
#pragma once

#include <string>

#include "platform/platform.h"

namespace hc::context {

// Addresses that ship with the game (assets/settings.json).
struct Settings {
    std::string google_apps_url;
    std::string ios_apps_url;
    std::string web_apps_url;
    std::string facebook_url;
    std::string facebook_id_url;  // the same page by its numeric id, opened on iOS
    std::string youtube_url;
    std::string twitter_url;
    std::string hp_url;           // the game site; the ad configuration lies under it
    std::string ad_config_host;   // scheme and host of the ad configuration, e.g. https://www.example.com
    // The text set the player reads: "ja" (as designed) or "en". Only what the
    // player sees changes; the device language still steers the ad configuration.
    std::string texts = "ja";
    bool english() const { return texts == "en"; }
    // The stage screen's hint button for a stuck player; off as designed.
    bool hints = false;
};

struct GameContext {
    platform::Audio& audio;
    platform::Store& store;
    platform::Http& http;
    platform::UrlOpener& urls;
    platform::Device& device;
    platform::AdService& ads;
    Settings settings;
    platform::PictureHints* pictureHints = nullptr;  // none: nothing is made ahead (headless)
};

// How the game tells the platforms apart: by the manufacturer string.
enum class OsKind { Android, IOS, Other };
inline OsKind osKind(const std::string& manufacturer) {
    if (manufacturer.find("Android") != std::string::npos) return OsKind::Android;
    if (manufacturer.find("iOS") != std::string::npos) return OsKind::IOS;
    return OsKind::Other;
}

}  // namespace hc::context
