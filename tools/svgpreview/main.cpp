// svgpreview: rasterises picture SVGs through SDL2_image (the same nanosvg the game
// uses) so an artist sees exactly what the game will draw.
//
//   svgpreview [-s SCALE] [--raw] IN.svg OUT.png
//   svgpreview [-s SCALE] [--raw] -c W H OUT.png A.svg X Y [B.svg X Y ...]
//
// The first form renders one picture at SCALE times its viewBox size (default 2).
// The second builds a W x H unit scene, each picture placed with its top-left corner
// at (X, Y) units, later pictures on top. Unless --raw is given the picture sits on a
// grey checkerboard so that its transparent parts show.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Placed {
    std::string file;
    double x = 0, y = 0;
};

SDL_Surface* load_svg(const std::string& file, double scale) {
    // The natural size comes from a first parse; asking for the scaled size makes
    // nanosvg rasterise at that scale rather than stretching a small bitmap.
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* natural = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!natural) return nullptr;
    const int w = static_cast<int>(natural->w * scale + 0.5);
    const int h = static_cast<int>(natural->h * scale + 0.5);
    SDL_FreeSurface(natural);
    rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (s && (s->w != w || s->h != h))
        std::fprintf(stderr, "%s: asked for %dx%d, got %dx%d\n", file.c_str(), w, h, s->w, s->h);
    return s;
}

void fill_checker(SDL_Surface* dst, int cell) {
    for (int y = 0; y < dst->h; y += cell)
        for (int x = 0; x < dst->w; x += cell) {
            const bool dark = ((x / cell) + (y / cell)) % 2 != 0;
            SDL_Rect r{x, y, cell, cell};
            const Uint8 v = dark ? 0xc8 : 0xe4;
            SDL_FillRect(dst, &r, SDL_MapRGBA(dst->format, v, v, v, 0xff));
        }
}

int usage() {
    std::fprintf(stderr,
                 "usage: svgpreview [-s SCALE] [--raw] IN.svg OUT.png\n"
                 "       svgpreview [-s SCALE] [--raw] -c W H OUT.png A.svg X Y [...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double scale = 2.0;
    bool raw = false;
    bool composite = false;
    double cw = 0, ch = 0;
    std::string out;
    std::vector<Placed> pics;

    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    for (; i < args.size(); ++i) {
        if (args[i] == "-s" && i + 1 < args.size()) {
            scale = std::atof(args[++i].c_str());
        } else if (args[i] == "--raw") {
            raw = true;
        } else if (args[i] == "-c" && i + 3 < args.size()) {
            composite = true;
            cw = std::atof(args[++i].c_str());
            ch = std::atof(args[++i].c_str());
            out = args[++i];
        } else {
            break;
        }
    }
    if (scale <= 0) return usage();
    if (composite) {
        for (; i + 2 < args.size(); i += 3)
            pics.push_back({args[i], std::atof(args[i + 1].c_str()), std::atof(args[i + 2].c_str())});
        if (i != args.size() || pics.empty() || cw <= 0 || ch <= 0) return usage();
    } else {
        if (args.size() - i != 2) return usage();
        pics.push_back({args[i], 0, 0});
        out = args[i + 1];
    }

    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    std::vector<SDL_Surface*> surfaces;
    for (const auto& p : pics) {
        SDL_Surface* s = load_svg(p.file, scale);
        if (!s) {
            std::fprintf(stderr, "%s: %s\n", p.file.c_str(), IMG_GetError());
            status = 1;
            break;
        }
        surfaces.push_back(s);
    }
    if (status == 0) {
        const int w = composite ? static_cast<int>(cw * scale + 0.5) : surfaces[0]->w;
        const int h = composite ? static_cast<int>(ch * scale + 0.5) : surfaces[0]->h;
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!raw) fill_checker(dst, static_cast<int>(8 * scale));
        for (size_t k = 0; k < surfaces.size(); ++k) {
            SDL_Rect at{static_cast<int>(pics[k].x * scale + 0.5), static_cast<int>(pics[k].y * scale + 0.5), 0, 0};
            SDL_SetSurfaceBlendMode(surfaces[k], raw && !composite ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(surfaces[k], nullptr, dst, &at);
        }
        if (IMG_SavePNG(dst, out.c_str()) != 0) {
            std::fprintf(stderr, "%s: %s\n", out.c_str(), IMG_GetError());
            status = 1;
        }
        SDL_FreeSurface(dst);
    }
    for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
    SDL_Quit();
    return status;
}
