#include "platform/desktop/fade_baker.h"

#include <algorithm>

namespace hc::platform::desktop {

namespace {

// Draws at one alpha in a row before that alpha is baked into a copy.
constexpr int kSteadyAlphaDraws = 8;

}  // namespace

FadeBaker::FadeBaker(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    enabled_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE);
    requests_.reserve(64);
}

SDL_Texture* FadeBaker::choose(CachedTexture& c, SDL_Texture* texture, int alpha, int& mod) {
    if (alpha >= 255 || !enabled_) return texture;
    if (c.faded && c.fadedAlpha == alpha) {
        mod = 255;
        return c.faded;
    }
    if (alpha != c.askedAlpha) {
        c.askedAlpha = alpha;
        c.askedTimes = 1;
    } else if (++c.askedTimes == kSteadyAlphaDraws && requests_.size() < requests_.capacity()) {
        requests_.push_back(&c);
    }
    return texture;
}

void FadeBaker::bake(TextureCache& cache) {
    for (CachedTexture* c : requests_) make(*c, cache);
    requests_.clear();
}

void FadeBaker::make(CachedTexture& c, TextureCache& cache) {
    if (!c.texture || c.askedAlpha < 0) return;
    int w = 0, h = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
    SDL_Texture* t = c.faded && c.fadedAlpha >= 0 ? c.faded : nullptr;
    if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return;
        cache.grew(c, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    }
    // Copied without blending, the modulation lands in the copy's alpha.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(c.texture, static_cast<Uint8>(c.askedAlpha));
    SDL_RenderCopy(renderer_, c.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    c.faded = t;
    c.fadedAlpha = c.askedAlpha;
}

void FadeBaker::drop(TextureCache& cache) {
    cache.eachTexture([&cache](CachedTexture& c) {
        if (!c.faded) return;
        SDL_DestroyTexture(c.faded);
        int w = 0, h = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
        cache.shrank(c, std::min(c.bytes, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4));
        c.faded = nullptr;
        c.fadedAlpha = -1;
    });
}

}  // namespace hc::platform::desktop
