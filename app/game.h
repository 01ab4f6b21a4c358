// The assembled game: assets loaded and checked, behaviours registered, the
// root clip started. Platform services are handed in by the caller.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/player_hints.h"
#include "context/game_context.h"
#include "engine/runtime.h"
#include "engine/timeline.h"
#include "shell/item_table.h"
#include "shell/r509.h"

namespace hc::stages {
class StageBook;
}

namespace hc::app {

struct Services {
    platform::Audio& audio;
    platform::Store& store;
    platform::Http& http;
    platform::UrlOpener& urls;
    platform::Device& device;
};

// Loads the item table and every timeline; throws with a message naming the
// file, the place and the fault.
class Assets {
public:
    // `english`: text fields start with their English texts. Timelines read
    // `WhenNeeded` are each read when the game first needs them, and each
    // stage's tables checked when the stage is first made; the check of
    // every stage is then left to the build.
    explicit Assets(const std::string& assetDir, bool english = false,
                    engine::Reading reading = engine::Reading::AtOnce);
    std::vector<shell::ItemDef> items;
    engine::TimelineLibrary library;
    engine::Reading reading;
};

// The stage tables a game plays (the stage files' unless told).
using StageTables = std::function<void(stages::StageBook&)>;

class Game {
public:
    Game(Assets& assets, Services services, platform::AdService& ads, context::Settings settings,
         std::uint64_t seed);
    Game(Assets& assets, Services services, platform::AdService& ads, context::Settings settings,
         std::uint64_t seed, const StageTables& tables);
    ~Game();

    // One display frame. The network is polled only when asked (headless play
    // delivers it on `sync`, so runs stay deterministic).
    void frame(bool pollNetwork);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y) { runtime_.pointerUp(x, y); }
    void activate();
    void deactivate();

    // After boot, stage n through the setup frame as a press on its button
    // would, whatever the lock says (--stage). Writes no progress by itself.
    void enterStage(int n);
    // Play in the window: a fault in one action is written to `log` with its
    // clip class, frame and handler, and only that action is skipped.
    void logFaults(std::ostream& log);
    // With hints on: the road search of each stage runs for about `seconds`
    // after each frame (the window), instead of all at once when a hint is
    // first asked for (headless play, where answers must not hang on speed).
    void searchBetweenFrames(double seconds) { searchBudget_ = seconds; }

    engine::Runtime& runtime() { return runtime_; }
    context::GameContext& context() { return ctx_; }
    // The game clip, once the root has placed it.
    shell::R509* gameClip() const;

private:
    context::GameContext ctx_;
    engine::Runtime runtime_;
    std::unique_ptr<PlayerHints> hints_;  // only when the settings ask for hints
    double searchBudget_ = 0;
};

}  // namespace hc::app
