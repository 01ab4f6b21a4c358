#pragma once

#include <cstddef>
#include <string>

#include "context/game_context.h"
#include "platform/input_file.h"

namespace hc::app {

// Reads the settings file: every key present, no unknown key, each an http or
// https address with a host (no spaces, no user part), and the ad
// configuration host https without a query. Throws std::runtime_error naming
// the file, the key and the fault; a trailing '/' of the host is dropped.
// An optional "texts" key picks the text set ("ja" or "en"), an optional
// "hints" (true or false) the stage screen's hint button.
context::Settings loadSettings(const std::string& path);
bool validTextSet(const std::string& texts);
// The same checks on the file's text; `path` names it in messages.
context::Settings parseSettings(const std::string& text, const std::string& path);

constexpr std::size_t kMaxSettingsBytes = platform::maxBytes(platform::FileKind::Settings);

}  // namespace hc::app
