#include "platform/desktop/straight_frame.h"

#include <algorithm>

#include "platform/desktop/blend.h"

namespace hc::platform::desktop {

StraightFrame::StraightFrame(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = info.flags & SDL_RENDERER_SOFTWARE;
    window_ = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    keepPixels_ = window_ && blend::drawable(SDL_GetWindowSurface(window_));
}

void StraightFrame::into(SDL_Surface* frame) {
    into_ = software_ && blend::drawable(frame) ? frame : nullptr;
    keepPixels_ = into_ != nullptr;
}

SDL_Surface* StraightFrame::frame() const {
    if (!keepPixels_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* s = into_ ? into_ : SDL_GetWindowSurface(window_);
    int w = 0, h = 0;
    if (blend::drawable(s) && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && s->w == w && s->h == h) return s;
    return nullptr;
}

const SDL_Surface* StraightFrame::sized(SDL_Surface* pixels, int w, int h, const SDL_Surface* frame) {
    if (w == pixels->w && h == pixels->h) return pixels;
    if (static_cast<double>(w) * h > 2.0 * frame->w * frame->h) return nullptr;
    if (!scratch_ || scratch_->w < w || scratch_->h < h) {
        const int sw = std::max(w, scratch_ ? scratch_->w : 0), sh = std::max(h, scratch_ ? scratch_->h : 0);
        scratch_.reset(SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!scratch_) return nullptr;
    }
    SDL_Rect part{0, 0, w, h};
    if (SDL_SoftStretchLinear(pixels, nullptr, scratch_.get(), &part) != 0) return nullptr;
    return scratch_.get();
}

}  // namespace hc::platform::desktop
