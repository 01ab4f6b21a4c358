#include "platform/desktop/snapshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/desktop/fonts.h"
#include "platform/desktop/sdl_drawer.h"

namespace hc::platform::desktop {

struct SnapshotRenderer::Impl {
    bool ownsVideo = false;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDrawer> drawer;

    ~Impl() {
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SnapshotRenderer::SnapshotRenderer(int scale) : impl_(std::make_unique<Impl>()) {
    if (scale < 1) throw std::runtime_error("snapshot scale must be at least 1");
    // No display is needed; the dummy driver keeps SDL from looking for one.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* before = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const std::string saved = before ? before : "";
        // Override: an SDL_VIDEODRIVER in the environment must not send us to a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const int status = SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (before) SDL_SetHint(SDL_HINT_VIDEODRIVER, saved.c_str());
        if (status != 0) {
            throw std::runtime_error(std::string("snapshot: SDL video: ") + SDL_GetError());
        }
        impl_->ownsVideo = true;
    }
    const int w = static_cast<int>(kDisplayWidth) * scale, h = static_cast<int>(kDisplayHeight) * scale;
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl_->surface) throw std::runtime_error(std::string("snapshot surface: ") + SDL_GetError());
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) throw std::runtime_error(std::string("snapshot renderer: ") + SDL_GetError());
    impl_->drawer = std::make_unique<SdlDrawer>(impl_->renderer, gameFonts(), scale);
    impl_->drawer->drawStraightInto(impl_->surface);  // the pixels a window shows
}

SnapshotRenderer::~SnapshotRenderer() = default;

void SnapshotRenderer::check(const std::vector<const engine::PictureSpec*>& pictures) {
    impl_->drawer->check(pictures);
}

void SnapshotRenderer::write(const engine::DrawList& list, const std::string& path) {
    SDL_SetRenderDrawColor(impl_->renderer, 0xff, 0xf8, 0xee, 0xff);
    SDL_RenderClear(impl_->renderer);
    impl_->drawer->draw(list);
    SDL_RenderPresent(impl_->renderer);  // flushes the software renderer's queue
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    if (!rw) throw std::runtime_error("cannot write the snapshot " + path + ": " + SDL_GetError());
    const int saved = IMG_SavePNG_RW(impl_->surface, rw, 0);
    const std::string why = saved != 0 ? IMG_GetError() : "";
    // The bytes reach the file only when it is closed: a full disk shows here.
    errno = 0;
    const bool closed = SDL_RWclose(rw) == 0;
    const int err = errno;
    if (saved != 0) throw std::runtime_error("cannot write the snapshot " + path + ": " + why);
    if (!closed)
        throw std::runtime_error("cannot write the snapshot " + path + ": " +
                                 (err ? std::strerror(err) : SDL_GetError()));
}

void writeSnapshotPng(const engine::DrawList& list, const std::string& path, int scale) {
    SnapshotRenderer(scale).write(list, path);
}

}  // namespace hc::platform::desktop
