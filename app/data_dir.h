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

// The XDG rules count an empty or relative XDG_DATA_HOME as unset (the
// preference folder then lies under ~/.local/share); SDL would take it as it
// stands and put the progress at the root of the file system. Unsets such a
// value before the preference folder is asked for; true when it did.
bool dropInvalidXdgDataHome();

}  // namespace hc::app
