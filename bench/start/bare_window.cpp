// The floor for the game's start: a bare SDL program that opens a window
// like the game's (same size, flags and renderer choice), presents one frame
// and ends. Timed beside `HC_QUIT_AFTER_FRAMES=1 hungry-critter` by
// bench/start/first_frame.py.
#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/desktop/renderer_choice.h"

int main(int, char**) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Hungry Critter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? hc::platform::desktop::makeWindowRenderer(window) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: no window or renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(renderer, 0x2e, 0x26, 0x22, 0xff);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // The timer's mark: the frame is up.
    std::puts("presented");
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
