// Plays a stage through the headless command line for scenario tests.
#pragma once

#include <ostream>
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

// A scenario's expected answers, one for each query: kAny takes any answer (an
// `events` that only clears the log); itemSounds(n) counts the item sounds of
// an `events` answer; bar(...) and any other object name the keys of a `state`
// answer that matter; anything else must equal the answer.
extern const nlohmann::json kAny;
nlohmann::json itemSounds(int n);
nlohmann::json bar(std::vector<int> slots, int selected = -1);
void expectAnswers(const std::vector<nlohmann::json>& want, const std::vector<nlohmann::json>& got);

// One short scenario of a stage table: the steps and the answers they must give.
struct StageScenario {
    const char* label;
    int stage;
    std::string steps;
    std::vector<nlohmann::json> answers;
};
inline void PrintTo(const StageScenario& c, std::ostream* os) { *os << c.label; }

}  // namespace hc::test
