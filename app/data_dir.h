// Where the game's data lives: the folder holding items.json, timelines/,
// pictures/, sounds/ and settings.json, found from where the binary is.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hc::app {

// The folders looked at, in order, for a binary in `binDir`: "assets" next to
// it (a build tree or an unpacked copy), then the install prefix's data
// folder (`fromBin`, e.g. "../share/hungry-critter").
std::vector<std::string> dataDirCandidates(const std::string& binDir, const std::string& fromBin);

// The first candidate that holds the item table, or nothing.
std::optional<std::string> findDataDir(const std::vector<std::string>& candidates);

}  // namespace hc::app
