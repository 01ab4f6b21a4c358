// Looking into the running game: paths, dumps, fields and the state line of
// headless play.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "shell/r509.h"

namespace hc::app {

// The largest K of a step `@CLASS[K]`.
constexpr int kMaxStepIndex = 99'999;

// Resolves a path ("r509/st001mc//@st007_03_201[2]") from the root clip.
// Returns null when it names nothing; throws std::invalid_argument on a
// malformed path.
engine::DisplayObject* resolvePath(engine::DisplayObject& root, const std::string& path);

nlohmann::ordered_json dumpJson(const engine::DisplayObject& obj);
// One field: a named field of the object or one of its display properties.
std::optional<nlohmann::ordered_json> fieldJson(const engine::DisplayObject& obj, const std::string& field);
nlohmann::ordered_json stateJson(const shell::R509* game);

}  // namespace hc::app
