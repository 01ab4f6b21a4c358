#include "platform/desktop/renderer_choice.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace hc::platform::desktop {

namespace {

// Whether an OpenGL renderer runs on a rasteriser in software.
bool onSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string n = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (n.find(soft) != std::string::npos) return true;
    }
    return false;
}

// Linux with no GPU device at all (a container, a virtual display on a
// server): any OpenGL there is drawn by the CPU, so it is not even tried;
// loading the GL driver just to find that out costs some 50 MB.
bool withoutGpu() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return true;
#else
    return false;
#endif
}

}  // namespace

SDL_Renderer* makeWindowRenderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool chosen = asked && *asked;
    SDL_Renderer* renderer = nullptr;
    if (chosen || !withoutGpu())
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!chosen && (!renderer || onSoftwareGl(renderer))) {
        // OpenGL drawn by the CPU (llvmpipe: no GPU driver, a virtual
        // display) costs far more than SDL's own software renderer writing
        // straight into the window.
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    return renderer;
}

}  // namespace hc::platform::desktop
