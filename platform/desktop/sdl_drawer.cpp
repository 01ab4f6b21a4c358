#include "platform/desktop/sdl_drawer.h"

#include <stdexcept>

namespace hc::platform::desktop {

namespace {

SDL_Renderer* needed(SDL_Renderer* renderer) {
    if (!renderer) throw std::runtime_error("SdlDrawer needs a renderer");
    return renderer;
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, const GameFonts& fonts, double rasterScale, int workers)
    : renderer_(needed(renderer)),
      straight_(renderer_),
      cache_(renderer_, fonts, rasterScale, workers),
      fades_(renderer_),
      painter_(renderer_, straight_, fades_) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    cache_.keepPixels(straight_.keepsPixels());
    setViewport(0, 0, rasterScale);
}

SdlDrawer::~SdlDrawer() = default;

void SdlDrawer::setViewport(double offsetX, double offsetY, double scale) {
    diff_.forget();
    painter_.setViewport(offsetX, offsetY, scale);
}

void SdlDrawer::drawStraightInto(SDL_Surface* frame) {
    straight_.into(frame);
    cache_.keepPixels(straight_.keepsPixels());
}

void SdlDrawer::setRasterScale(double pixelsPerUnit) {
    if (cache_.setRasterScale(pixelsPerUnit)) diff_.forget();
}

void SdlDrawer::dropFaded() {
    diff_.forget();
    fades_.drop(cache_);
}

void SdlDrawer::draw(const engine::DrawList& list) {
    painter_.begin();
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (!cmd.picture || painter_.fill(*cmd.picture, cmd.transform, cmd.alpha)) continue;
            engine::Affine t = cmd.transform;
            if (CachedTexture* c = cache_.picture(*cmd.picture, t)) painter_.draw(*c, t, cmd.alpha);
        } else if (CachedTexture* c = cache_.text(cmd)) {
            painter_.draw(*c, cmd.transform, cmd.alpha);
        }
    }
    painter_.end();
    fades_.bake(cache_);
    diff_.drawn(list);
    cache_.endFrame();
}

}  // namespace hc::platform::desktop
