// Plays a stage through the headless command line for scenario tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hc::test {

// A scenario's expected answers, one for each query: kAny takes any answer (an
// `events` that only clears the log); kBelowNext and kAboveNext a number below
// or above the next answer (an overlay's index against another child's);
// kTopOfNext the last index among the next answer's `children` (a `dump`):
// the topmost child; kAsBefore the answer the same query gave the last time it
// was asked (a stage as it was at its start); itemSounds(n) counts the item
// sounds of an `events` answer; lengthIs(n) the entries of a list (or keys of
// an object); holdsClass(name, yes) whether a `dump` has an object of that
// class anywhere in it; an object (bar(...) and the like) names only the keys
// that matter, at any depth; anything else must equal the answer.
extern const nlohmann::json kAny;
extern const nlohmann::json kBelowNext;
extern const nlohmann::json kAboveNext;
extern const nlohmann::json kTopOfNext;
extern const nlohmann::json kAsBefore;
nlohmann::json itemSounds(int n);
nlohmann::json lengthIs(std::size_t n);
nlohmann::json holdsClass(const std::string& name, bool yes = true);
nlohmann::json bar(std::vector<int> slots, int selected = -1);

// One step of a stage scenario: commands in the stage-script shorthand of
// expandSteps and, for a query, the answer it must give.
struct Step {
    std::string commands;
    bool asks = false;
    nlohmann::json answer;
};
// Commands that answer nothing; each of their taps on a path must reach what
// it aims at, so an arrow or a picture lying over a hotspot shows up as a
// failure (a tap on a point may reach whatever lies there).
Step road(std::string commands);
// One query and the answer it must give. A tap asked so gives its own line
// ({"tap":...,"hit":...}) as the answer: a press that must reach nothing.
Step ask(std::string query, nlohmann::json answer);

// Every stage open, as after the last but one is cleared.
constexpr int kAllOpen = 29;

// One short scenario of a stage table: each step with its answer. `cleared`
// is the progress the install starts with.
struct StageScenario {
    const char* label;
    int stage;
    std::vector<Step> steps;
    int cleared = kAllOpen;
};
inline void PrintTo(const StageScenario& c, std::ostream* os) { *os << c.label; }
// Plays the scenario in its stage, checks every tap and every answer, naming
// the query that went wrong.
void playScenario(const StageScenario& c);
// The test name of a scenario: its label.
std::string scenarioName(const ::testing::TestParamInfo<StageScenario>& info);

}  // namespace hc::test
