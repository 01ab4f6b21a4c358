// Scripts for the headless command interface, all played on one game booted
// once: each input starts from the title screen with no overlay, an empty
// progress and the sound on, so what it finds replays from that input alone.
// Besides not crashing: a run ends with status 0 or 2, never with the game
// failing (3), and every line it prints is one JSON value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless.h"
#include "fuzz/offline_game.h"

namespace {

hc::fuzz::OfflineGame& booted() {
    static hc::fuzz::OfflineGame* g = [] {
        auto* made = new hc::fuzz::OfflineGame;
        for (int i = 0; i < 3; ++i) made->game->frame(false);  // boot, then the title
        return made;
    }();
    return *g;
}

// Back where every input starts, as the overlays' top button leads there.
void toTitle(hc::fuzz::OfflineGame& g) {
    auto& clip = *g.game->gameClip();
    clip.leavePlay();
    if (clip.currentFrame() != hc::shell::kTitleFrame) clip.gotoAndStop(hc::shell::kTitleFrame);
    g.memory = hc::platform::MemoryStore{};
    clip.clear_stage = 0;
    g.game->activate();
    g.events.take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;  // a script this long says nothing a short one cannot
    auto& g = booted();
    toTitle(g);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    // Three seconds a command at most, so that each input stays quick.
    const int status = hc::app::runCommands(*g.game, g.events, in, out, err, nullptr, 90);
    if (status == 3) {
        std::fputs(err.str().c_str(), stderr);
        std::abort();
    }
    if (status != 0 && status != 2) std::abort();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (!nlohmann::json::accept(line)) std::abort();
    return 0;
}
