#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "app/game.h"
#include "engine/draw.h"
#include "platform/platform.h"

namespace hc::app {

// What one command may ask for; beyond these a line is refused (status 2).
constexpr long kMaxFramesPerCommand = 108'000;  // an hour of game time
constexpr double kMaxSyncSeconds = 60;
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxPathLength = 1024;

using SnapshotFn = std::function<void(const engine::DrawList&, const std::string& path)>;

// Reads commands line by line and carries each out at once. Returns the
// exit status: 0 at the end of input or `quit`, 2 for a bad command.
// `framesPerCommand` lowers the most one tick or wait may play (fuzzing).
int runCommands(Game& game, platform::EventLog& events, std::istream& in, std::ostream& out,
                std::ostream& err, const SnapshotFn& snapshot, long framesPerCommand = kMaxFramesPerCommand);

}  // namespace hc::app
