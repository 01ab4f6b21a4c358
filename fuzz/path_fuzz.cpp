// The path resolver, on the game showing stage 1 with its bar and overlay.
// Besides not crashing: the path the game prints for what a path names
// resolves to that same object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/inspect.h"
#include "fuzz/offline_game.h"

namespace {
hc::fuzz::OfflineGame& game() {
    static hc::fuzz::OfflineGame* g = [] {
        auto* made = new hc::fuzz::OfflineGame;
        auto& rt = made->game->runtime();
        for (int i = 0; i < 3; ++i) made->game->frame(false);
        auto tap = [&](const std::string& path) {
            auto* o = hc::app::resolvePath(*rt.root(), path);
            if (!o) std::abort();
            const auto r = o->worldBounds();
            made->game->pointerDown(r.x + r.w / 2, r.y + r.h / 2);
            made->game->pointerUp(r.x + r.w / 2, r.y + r.h / 2);
        };
        tap("r509/start_cl");
        made->game->frame(false);
        tap("r509/n_1");
        made->game->gameClip()->gameover_add();  // a child added by code, with no name
        for (int i = 0; i < 12; ++i) made->game->frame(false);
        return made;
    }();
    return *g;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& root = *game().game->runtime().root();
    const std::string path(reinterpret_cast<const char*>(data), size);
    hc::engine::DisplayObject* found = nullptr;
    try {
        found = hc::app::resolvePath(root, path);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (!found || found == &root) return 0;
    if (hc::app::resolvePath(root, found->path()) != found) std::abort();
    return 0;
}
