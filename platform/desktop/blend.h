// Compositing straight into a 32-bit frame (ARGB8888, or XRGB8888 as an X
// window's surface is), for the software renderer. SDL's own blend with an
// alpha modulation, and its translucent fill, go pixel by pixel through
// generic code: the overlays' dim and a panel fading in cost several
// milliseconds each that way. These do four pixels at a time.
#pragma once

#include <SDL2/SDL.h>

namespace hc::platform::desktop::blend {

// Whether `frame` can be drawn into with these (32-bit, alpha or padding in
// the top byte, no RLE).
bool drawable(const SDL_Surface* frame);

// Colour (r, g, b) laid over `rect` at `alpha` (0..255), within `clip`.
void fill(SDL_Surface* frame, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color colour, int alpha);

// The top-left w x h of `picture` (ARGB8888, straight alpha) drawn at
// (x, y) within `clip`, its alpha scaled by `alpha` (0..255). An opaque
// picture at full alpha is copied.
void over(const SDL_Surface* picture, int w, int h, SDL_Surface* frame, int x, int y, const SDL_Rect& clip,
          int alpha, bool opaque);

}  // namespace hc::platform::desktop::blend
