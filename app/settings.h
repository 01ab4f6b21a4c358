#pragma once

#include <string>

#include "shell/game_context.h"

namespace hc::app {

// Reads the settings file; anything but http/https addresses is refused.
// Throws std::runtime_error naming the file, the key and the fault.
shell::Settings loadSettings(const std::string& path);

}  // namespace hc::app
