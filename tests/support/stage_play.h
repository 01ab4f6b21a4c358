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
// `events` that only clears the log); kBelowNext and kAboveNext a number below
// or above the next answer (an overlay's index against another child's);
// itemSounds(n) counts the item sounds of an `events` answer; lengthIs(n) the
// entries of a list (or keys of an object); an
// object (bar(...) and the like) names only the keys that matter, at any
// depth; anything else must equal the answer.
extern const nlohmann::json kAny;
extern const nlohmann::json kBelowNext;
extern const nlohmann::json kAboveNext;
nlohmann::json itemSounds(int n);
nlohmann::json lengthIs(std::size_t n);
nlohmann::json bar(std::vector<int> slots, int selected = -1);
void expectAnswers(const std::vector<nlohmann::json>& want, const std::vector<nlohmann::json>& got);

// One step of a stage scenario: commands in the stage-script shorthand and,
// for a query, the answer it must give (in the forms expectAnswers reads).
struct Step {
    std::string commands;
    bool asks = false;
    nlohmann::json answer;
};
// Commands that answer nothing; each of their taps must reach what it aims at.
Step road(std::string commands);
// One query and the answer it must give.
Step ask(std::string query, nlohmann::json answer);

// One short scenario of a stage table: each step with its answer.
struct StageScenario {
    const char* label;
    int stage;
    std::vector<Step> steps;
};
inline void PrintTo(const StageScenario& c, std::ostream* os) { *os << c.label; }
// Plays the scenario in its stage and checks every answer, naming its query.
void playScenario(const StageScenario& c);

}  // namespace hc::test
