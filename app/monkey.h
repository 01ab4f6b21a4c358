// The built-in monkey: seeded random play over every stage the game has, the
// game's invariants checked after each step. A break is printed as a headless
// script that plays the same steps again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/platform.h"

namespace hc::app {

// One fresh game: what a session of the monkey plays on.
struct MonkeySession {
    virtual ~MonkeySession() = default;
    platform::EventLog events;
    std::unique_ptr<Game> game;
};

// Makes a session's game with the given seed on the given (shared) store.
using SessionMaker = std::function<std::unique_ptr<MonkeySession>(std::uint64_t seed, platform::Store& store)>;

struct MonkeyOptions {
    long steps = 1000;
    std::uint64_t seed = 1;
    std::string lang, platform;  // the device facts, pinned in a replay's command line
    // Tests plant a break: a text when the game stands where it should be reported.
    std::function<std::string(Game&)> plant;
};

// The stages whose containers hold anything that plays (an object with a
// behaviour), found in the game clip's timeline and the registered classes.
std::vector<int> playableStages(const engine::Runtime& runtime);

// Plays `steps` random steps. Returns 0 with one JSON line of figures on
// `out`, or 4 with the replay script on `out` and what broke on `err`.
int runMonkey(const MonkeyOptions& options, const SessionMaker& make, std::ostream& out, std::ostream& err);

}  // namespace hc::app
