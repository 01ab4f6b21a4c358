// A software renderer's frame drawn into straight (the window's surface, a
// snapshot's), with the blend of blend.h rather than SDL's generic one:
// which frame a draw goes into, and a picture brought to the size it is
// drawn at.
#pragma once

#include <SDL2/SDL.h>

#include "platform/desktop/rasteriser.h"

namespace hc::platform::desktop {

class StraightFrame {
public:
    // A window's software renderer draws into the window's surface; any
    // other renderer goes through SDL until into() names its frame.
    explicit StraightFrame(SDL_Renderer* renderer);

    // On a software renderer made over `frame` (a snapshot's, a
    // benchmark's): drawn into directly, as a window's software renderer is
    // by itself. Other renderers and frames: everything through SDL.
    void into(SDL_Surface* frame);
    // Whether pictures are best kept as plain pixels, to be blended here.
    bool keepsPixels() const { return keepPixels_; }
    // This draw's frame; null: everything through SDL (a render target is
    // set, or mid-resize the renderer does not have the new surface yet).
    SDL_Surface* frame() const;
    // `pixels` at w x h: themselves, or stretched into a scratch surface
    // (a pop, a zoom); null when it must go through SDL, which stretches
    // only what shows of one grown far past `frame`.
    const SDL_Surface* sized(SDL_Surface* pixels, int w, int h, const SDL_Surface* frame);

private:
    SDL_Renderer* renderer_;
    bool software_ = false;
    bool keepPixels_ = false;
    SDL_Window* window_ = nullptr;   // a software renderer's window
    SDL_Surface* into_ = nullptr;    // the frame of a surface's renderer
    SurfacePtr scratch_;             // a scaled picture, before it is blended
};

}  // namespace hc::platform::desktop
