// Runs the real game binary in headless mode on a script and hands back its
// output lines as JSON, for scenario tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hc::test {

struct HeadlessResult {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;  // one per query, in order
    std::string out, err;
    const nlohmann::json& last() const { return lines.back(); }
};

// A fresh data folder per test, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A file's whole content ("" when it cannot be read).
std::string readAll(const std::filesystem::path& p);
// `s` as one word for sh, whatever it holds.
std::string quote(const std::string& s);

// `args` come after --headless; the script is fed on standard input.
HeadlessResult runHeadless(const std::string& script, const std::vector<std::string>& args = {});

// Runs the real game binary in window mode on SDL's dummy video and audio
// drivers (no display needed) for `frames` frames; `lines` stays empty.
HeadlessResult runWindow(const std::vector<std::string>& args, int frames);

// Expands stage-script shorthands into commands: `%` is the stage container's
// object prefix ("r509/st001mc/@"), `sel N` selects slot N once the bar shows
// what was just picked up, `page1`/`page2` turn the view and let it settle.
std::string expandSteps(const std::string& steps);

// The lines from boot to the title screen on a fresh start.
inline const char* kToTitle = "tick 3\n";
// From boot through start to the stage-select screen.
inline const char* kToSelect = "tick 3\ntap r509/start_cl\n";

}  // namespace hc::test
