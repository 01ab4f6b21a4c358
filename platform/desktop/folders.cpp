#include "platform/desktop/folders.h"

#include <SDL2/SDL.h>

namespace hc::platform::desktop {

std::string binaryDir() {
    char* p = SDL_GetBasePath();
    if (!p) return {};
    std::string s = p;
    SDL_free(p);
    return s;
}

std::string prefDir(const char* org, const char* app) {
    char* p = SDL_GetPrefPath(org, app);
    if (!p) return ".";
    std::string s = p;
    SDL_free(p);
    return s;
}

}  // namespace hc::platform::desktop
