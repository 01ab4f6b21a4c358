// Hints for the player's game: each stage the player enters is searched on a
// game of its own beside the play, and its answers become what the stage
// screen's hint button shows.
#pragma once

#include <memory>

#include "context/game_context.h"
#include "shell/hints.h"

namespace hc::app {

class Assets;
class Game;
class StageHints;

class PlayerHints {
public:
    PlayerHints(Assets& assets, const context::Settings& settings, platform::Device& device);
    ~PlayerHints();
    PlayerHints(const PlayerHints&) = delete;
    PlayerHints& operator=(const PlayerHints&) = delete;

    // After each press and each frame of `live`: a stage it has just entered
    // starts a search of its own, and the last stage's search ends.
    void follow(Game& live);
    // Searches on for about `budgetSeconds` of real time.
    void work(double budgetSeconds);
    // What the hint button shows for `live` now. With `finish` the search is
    // run to its end first (headless play, where what a hint says must not
    // hang on the machine's speed); else an unfinished search is "thinking".
    shell::HintAnswer ask(Game& live, bool finish);

private:
    Assets& assets_;
    context::Settings settings_;  // the search game's: without hints of its own
    platform::Device& device_;
    std::unique_ptr<StageHints> stage_;
};

}  // namespace hc::app
