// Plays a stage through the headless command line for scenario tests.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hc::test {

// Plays `steps` (the stage-script shorthand of expandSteps) in stage n with
// every stage unlocked, and returns the answers of the queries, the tap lines
// left out. Every tap of a path must reach what it aims at, so an arrow or a picture
// lying over a hotspot shows up as a failure.
std::vector<nlohmann::json> playStage(int stage, const std::string& steps);

// How many item sounds a list of `events` holds.
int itemGets(const nlohmann::json& events);

}  // namespace hc::test
