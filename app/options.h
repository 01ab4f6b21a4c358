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
    std::string lang;          // the device's language, as the ad configuration reads it
    std::string texts;         // text set the player reads ("ja", "en"); empty: the settings'
    std::string record;        // desktop: write the session as a headless script here
    std::optional<std::uint64_t> seed;
    std::optional<int> stage;  // after boot, go straight to this stage
    std::string settings;      // settings file instead of the shipped one
    std::string assetDir;      // data folder (default: next to the binary or under its prefix)
    std::string soundDir;      // the synthesised sounds (default: the data folder's sounds/)
    std::string caFile;        // extra CA bundle for the ad configuration host
    std::string frameLog;      // desktop: per-frame costs and a summary go here
    std::optional<long> monkey;  // headless: this many random steps instead of commands
    std::optional<int> explore;  // headless: search this stage's states instead of commands
    std::optional<long> limit;   // with explore: the most states to keep
    bool hints = false;        // the hint button, whatever the settings say
    bool help = false;
    bool version = false;
};

constexpr long kMaxMonkeySteps = 1'000'000'000;

// Throws std::invalid_argument with a message for the user.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace hc::app
