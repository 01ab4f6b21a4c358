// Which SDL renderer a game window gets: the accelerated one, unless it
// would be OpenGL drawn by the CPU, where SDL's software renderer writing
// straight into the window is far cheaper. Needs SDL only, so the bare
// window benchmark makes the very same choice.
#pragma once

#include <SDL2/SDL.h>

namespace hc::platform::desktop {

// Setting SDL_RENDER_DRIVER (the hint or the variable) turns the checks
// off. Null when no renderer at all can be made (SDL_GetError says why).
SDL_Renderer* makeWindowRenderer(SDL_Window* window);

}  // namespace hc::platform::desktop
