// Software renderers blend with an alpha modulation several times slower
// than without: a picture held at one alpha (a locked button) gets a copy
// with that alpha baked in, drawn at full alpha from then on. A fade that
// changes every frame never gets one.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/desktop/texture_cache.h"

namespace hc::platform::desktop {

class FadeBaker {
public:
    // Copies are made on a software renderer with target textures; on any
    // other, every texture is drawn as it is, with its modulation.
    explicit FadeBaker(SDL_Renderer* renderer);

    // What draws `c` at `alpha` (0..254 fades): its baked copy with `mod`
    // set to 255, or `texture` with `mod` left as it is. Counts the draws
    // at one alpha that earn a copy.
    SDL_Texture* choose(CachedTexture& c, SDL_Texture* texture, int alpha, int& mod);
    // After the frame, as a target switch inside it would lose the clip:
    // makes the copies earned while drawing.
    void bake(TextureCache& cache);
    // Forgets every copy (render targets lost with SDL_RENDER_TARGETS_RESET).
    void drop(TextureCache& cache);

private:
    void make(CachedTexture& c, TextureCache& cache);

    SDL_Renderer* renderer_;
    bool enabled_ = false;
    std::vector<CachedTexture*> requests_;  // filled while drawing, made after it
};

}  // namespace hc::platform::desktop
