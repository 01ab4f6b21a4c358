#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hc::app {

struct Options {
    bool headless = false;
    std::string script;        // headless: commands from this file instead of stdin
    std::string dataDir;       // where the progress store lives
    std::string platform;      // manufacturer string override
    std::string lang;          // language override
    std::optional<std::uint64_t> seed;
    std::optional<int> stage;  // after boot, go straight to this stage
    std::string settings;      // settings file instead of the shipped one
    std::string assetDir;      // data folder (default: the shipped assets)
    std::string soundDir;      // the synthesised sounds
    std::string caFile;        // extra CA bundle for the ad configuration host
    std::string frameLog;      // desktop: per-frame costs and a summary go here
    bool help = false;
};

// Throws std::invalid_argument with a message for the user.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace hc::app
