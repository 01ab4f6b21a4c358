// Draws cached pictures and plain fills with an SDL_Renderer, at the
// display's place on the output and clipped to its 320x480 rectangle. On a
// software renderer a picture drawn upright goes straight into the frame
// (StraightFrame); turned, mirrored or on any other renderer, through SDL.
#pragma once

#include <SDL2/SDL.h>

#include "engine/draw.h"
#include "platform/desktop/fade_baker.h"
#include "platform/desktop/straight_frame.h"
#include "platform/desktop/texture_cache.h"

namespace hc::platform::desktop {

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, StraightFrame& straight, FadeBaker& fades);

    // Where the display lands on the output: pixel = offset + unit * scale.
    void setViewport(double offsetX, double offsetY, double scale);
    // Around one frame's commands: what SDL was asked before begin() (the
    // bars, the backdrop) lies under them.
    void begin();
    void end();
    // A plain fill (drawnAsFill) at `alpha`: filled; false: not one.
    bool fill(const engine::PictureSpec& pic, const engine::Affine& t, double alpha);
    // `c` through `t` (display units) at `alpha`.
    void draw(CachedTexture& c, const engine::Affine& t, double alpha);

private:
    // The texture of `c` (made from its pixels when first wanted).
    SDL_Texture* textureOf(CachedTexture& c);
    // Blended into target_ directly: false when it must go through SDL.
    bool drawStraight(CachedTexture& c, const SDL_FRect& dst, int alpha);
    // Before drawing into target_ directly: what SDL was asked first is done.
    void flushSdl();

    SDL_Renderer* renderer_;
    StraightFrame& straight_;
    FadeBaker& fades_;
    double offsetX_ = 0, offsetY_ = 0, scale_ = 1;
    SDL_Rect clip_{0, 0, 0, 0};
    SDL_Surface* target_ = nullptr;  // this draw's frame; null: through SDL
    bool sdlQueued_ = false;         // SDL has drawing still to do
};

}  // namespace hc::platform::desktop
