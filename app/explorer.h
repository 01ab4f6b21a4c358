// The stage explorer: every state a player can reach in one stage, found
// by playing the game itself (the same runtime and tables),
// and what follows from them: the shortest road to a clear, the dead ends
// (no overlay shows and none can come any more), and, for a player who asks,
// the next press of the shortest clear road from where the play stands.
//
// A state is the stage's whole play state: the objects' frames, fields and
// flags, what is shown and armed, the bar and its selection, the page, the
// timers still counting and the clips still playing; the phase of a looping
// idle animation is left out, so that equal states meet. A state is reached
// again by playing its road from a fresh entry of the stage: the runtime's
// clips and closures are never copied.
//
// The moves from a state: a press on each armed hotspot on screen (each
// distinct receiver of a tap), on each bar slot that would change the
// selection, and on each arrow (which then waits for the page to rest); and
// letting time pass to the next moment that matters (a timer fires, a
// playing clip reaches a frame with a script of its own, stops, arms, hides
// or shows something, the bar or a flag changes). Presses between two
// moments are made at the first of them. An object that is a machine of its
// own (its presses change only itself, nothing else changes it) is pressed
// only where another move looks at it: docs/explorer.md tells why that hides
// no dead end and no shorter road, and the search checks every condition it
// rests on as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/display.h"

namespace hc::app {

// The most states one search keeps, unless told (`--limit`).
constexpr long kDefaultExploreLimit = 200'000;
constexpr long kMaxExploreLimit = 10'000'000;

// One step of a road, as headless play writes it.
struct RoadStep {
    enum class Kind { Tap, Wait };
    Kind kind = Kind::Wait;
    double x = 0, y = 0;  // Tap: display coordinates
    long frames = 0;      // Wait: display frames
    // "tap X Y" (coordinates written exactly) or "tick N".
    std::string command() const;
};
using Road = std::vector<RoadStep>;

struct ExploreOptions {
    int stage = 1;
    long limit = kDefaultExploreLimit;
    // The random source is seeded with this before each entry of the stage,
    // as `--seed` seeds a headless run.
    std::uint64_t seed = 1;
};

struct ExploreReport {
    int stage = 0;
    std::uint64_t seed = 1;
    long states = 0;
    long clearStates = 0;    // a clear overlay shows
    long failureStates = 0;  // a failure overlay shows (and no clear one)
    bool complete = false;   // every reachable state was found within the limit
    std::optional<Road> clearRoad;  // the shortest, from the entry
    long deadEndStates = 0;
    // The objects searched as parts apart: their presses made only where
    // another move looks at them (docs/explorer.md), by instance name.
    std::vector<std::string> partsApart;
    // Where play first falls into a dead end: the road to each dead state
    // whose last move came from a state that could still reach an overlay.
    std::vector<Road> deadEnds;
    double seconds = 0;

    // The one line `--explore` prints.
    nlohmann::ordered_json json() const;
};

// A road as a headless script that plays it from a fresh start: the command
// line to run it with, as comments, then the commands.
std::string roadScript(const Road& road, int stage, std::uint64_t seed, const std::string& why);

// Searches one stage on `game`, a game of its own that the search plays
// (it leaves it on the stage in some state). Throws what the game throws
// when a step of play fails, with the road that led there in the message.
ExploreReport explore(Game& game, const ExploreOptions& options);

// `--explore`: searches, prints the report's line on `out` and returns the
// exit status: 0, 4 when the stage has a dead end (told on `err`), or 3 when
// a step of play failed (told on `err`).
int runExplore(Game& game, const ExploreOptions& options, std::ostream& out, std::ostream& err);

// --- hints ---------------------------------------------------------------------

// The next press of the shortest clear road from the state the play is in.
struct Hint {
    enum class Kind {
        None,        // nothing to press now: time must pass, the stage is over,
                     // or the state is not one the search knows
        TurnPage,    // turn to `page` first (the arrow towards it)
        SelectSlot,  // select the item in bar slot `slot`
        Press,       // press the hotspot at `area` on `page`
    };
    Kind kind = Kind::None;
    int page = 0;        // TurnPage: the page to turn to; Press: the page the hotspot lies on
    int slot = -1;       // SelectSlot: 0 to 4
    engine::Rect area;   // Press: in display units, as it shows while its page rests
    double x = 0, y = 0;  // Press: the point of the area the road presses (nothing covers it)
};

// A game the search plays beside the player's: the same data, no sound,
// no network, progress in memory.
class SearchGame {
public:
    // `tables`: the stage tables to play (empty: the stage files').
    SearchGame(Assets& assets, const context::Settings& settings, platform::Device& device,
               const StageTables& tables = {});
    ~SearchGame();
    Game& game();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The search of the stage the player's game has just entered, made a slice at
// a time so that it runs on the game's one thread between frames (the browser
// has no other) and a slow phone keeps its frame rate. Hints are only ever
// given for states the search has seen, from its finished graph, so a hint is
// never wrong; for any other state the answer is None.
class StageHints {
public:
    // `live` must stand where its stage was just entered: right after the
    // press or the frame that built the stage, before any other input. The
    // search plays on `search` (owned from here on); `limit` caps its states.
    StageHints(Game& live, std::unique_ptr<SearchGame> search, long limit = kDefaultExploreLimit);
    ~StageHints();
    StageHints(const StageHints&) = delete;
    StageHints& operator=(const StageHints&) = delete;

    // The stage being searched (0 when the live game was on no stage).
    int stage() const;
    // Searches on for about `budgetSeconds` of real time. True once done.
    bool advance(double budgetSeconds);
    // The search is finished and its graph holds a clear.
    bool ready() const;
    // False once it is known that no hint can come for this play: the stage
    // could not be entered as the player's was. (A search stopped at its
    // limit still gives hints: each is a press of a real road to a clear.)
    bool available() const;
    // The next press from `live`'s state now (None until ready).
    Hint next(const Game& live) const;

private:
    struct Search;
    std::unique_ptr<Search> search_;
};

}  // namespace hc::app
