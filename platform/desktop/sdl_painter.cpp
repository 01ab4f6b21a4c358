#include "platform/desktop/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/units.h"
#include "platform/desktop/blend.h"

namespace hc::platform::desktop {

using engine::kDisplayHeight;
using engine::kDisplayWidth;

namespace {

// Whole pixels, as SDL's software renderer takes a rectangle.
SDL_Rect wholePixels(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, StraightFrame& straight, FadeBaker& fades)
    : renderer_(renderer), straight_(straight), fades_(fades) {}

void SdlPainter::setViewport(double offsetX, double offsetY, double scale) {
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    scale_ = scale;
    clip_ = {static_cast<int>(std::lround(offsetX)), static_cast<int>(std::lround(offsetY)),
             static_cast<int>(std::lround(kDisplayWidth * scale)),
             static_cast<int>(std::lround(kDisplayHeight * scale))};
}

void SdlPainter::begin() {
    target_ = straight_.frame();
    sdlQueued_ = true;  // the bars and the backdrop, asked before this
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void SdlPainter::end() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    target_ = nullptr;
}

SDL_Texture* SdlPainter::textureOf(CachedTexture& c) {
    if (c.texture || !c.pixels) return c.texture;
    c.texture = SDL_CreateTextureFromSurface(renderer_, c.pixels.get());
    if (!c.texture) return nullptr;  // not drawn, rather than stop the game
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    // Held once: from now on this picture goes through SDL.
    c.pixels.reset();
    return c.texture;
}

bool SdlPainter::fill(const engine::PictureSpec& pic, const engine::Affine& t, double alpha) {
    if (!drawnAsFill(pic, t)) return false;
    const int a8 = static_cast<int>(std::lround(std::clamp(alpha * pic.fill.a / 255.0, 0.0, 1.0) * 255));
    if (a8 == 0) return true;
    const double s = scale_;
    const double x0 = offsetX_ + s * t.tx, y0 = offsetY_ + s * t.ty;
    const double x1 = x0 + s * t.a * pic.w, y1 = y0 + s * t.d * pic.h;
    const SDL_FRect dst{static_cast<float>(std::min(x0, x1)), static_cast<float>(std::min(y0, y1)),
                        static_cast<float>(std::abs(x1 - x0)), static_cast<float>(std::abs(y1 - y0))};
    if (target_) {
        flushSdl();
        blend::fill(target_, wholePixels(dst), clip_, {pic.fill.r, pic.fill.g, pic.fill.b, 255}, a8);
        return true;
    }
    sdlQueued_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, pic.fill.r, pic.fill.g, pic.fill.b, static_cast<Uint8>(a8));
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
}

void SdlPainter::flushSdl() {
    if (!sdlQueued_) return;
    SDL_RenderFlush(renderer_);
    sdlQueued_ = false;
}

bool SdlPainter::drawStraight(CachedTexture& c, const SDL_FRect& dst, int alpha) {
    const SDL_Rect r = wholePixels(dst);
    if (r.w <= 0 || r.h <= 0) return true;
    if (r.x >= clip_.x + clip_.w || r.y >= clip_.y + clip_.h || r.x + r.w <= clip_.x || r.y + r.h <= clip_.y)
        return true;  // off the display (the other page)
    // Scaled (a pop, a zoom): stretched, then blended.
    const SDL_Surface* src = straight_.sized(c.pixels.get(), r.w, r.h, target_);
    if (!src) return false;
    flushSdl();
    blend::over(src, r.w, r.h, target_, r.x, r.y, clip_, alpha, c.opaque);
    return true;
}

void SdlPainter::draw(CachedTexture& c, const engine::Affine& t, double alpha) {
    const int a8 = static_cast<int>(std::lround(std::clamp(alpha * c.alpha, 0.0, 1.0) * 255));
    if (a8 == 0) return;
    // Local box -> output pixels, split into rotation, scale and a mirror
    // (a skew, which the engine never makes, is dropped).
    const double s = scale_;
    const double a = s * t.a, b = s * t.b, cc = s * t.c, d = s * t.d;
    const double tx = offsetX_ + s * t.tx, ty = offsetY_ + s * t.ty;
    const double sx = std::hypot(a, b);
    if (sx < 1e-9) return;
    double sy = (a * d - b * cc) / sx;
    double angle = std::atan2(b, a) * 180.0 / std::numbers::pi;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (sy < 0) {
        sy = -sy;
        flip = SDL_FLIP_VERTICAL;
        if (std::abs(std::abs(angle) - 180) < 0.01) {  // a plain left-right mirror
            flip = SDL_FLIP_HORIZONTAL;
            angle = 0;
        }
    }
    if (sy < 1e-9) return;
    if (std::abs(angle) < 0.01) angle = 0;

    const double lcx = c.x + c.w / 2, lcy = c.y + c.h / 2;
    const double cx = a * lcx + cc * lcy + tx, cy = b * lcx + d * lcy + ty;
    SDL_FRect dst{static_cast<float>(cx - c.w * sx / 2), static_cast<float>(cy - c.h * sy / 2),
                  static_cast<float>(c.w * sx), static_cast<float>(c.h * sy)};
    if (angle == 0) {
        // Drawn at the size it was made for: land on whole pixels, stay sharp.
        int texW = 0, texH = 0;
        if (c.pixels) {
            texW = c.pixels->w;
            texH = c.pixels->h;
        } else {
            SDL_QueryTexture(c.texture, nullptr, nullptr, &texW, &texH);
        }
        if (std::abs(dst.w - texW) < 0.05f && std::abs(dst.h - texH) < 0.05f) {
            dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(texW), static_cast<float>(texH)};
        }
    }
    if (angle == 0 && flip == SDL_FLIP_NONE && target_ && c.pixels && drawStraight(c, dst, a8)) return;

    SDL_Texture* texture = textureOf(c);
    if (!texture) return;
    int mod = a8;
    texture = fades_.choose(c, texture, a8, mod);
    sdlQueued_ = true;
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(mod));
    if (angle == 0 && flip == SDL_FLIP_NONE) {
        // An opaque picture needs no blending (a full-screen backdrop is
        // most of a frame's pixels).
        const bool plainCopy = c.opaque && mod == 255 && texture == c.texture;
        if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
    }
}

}  // namespace hc::platform::desktop
