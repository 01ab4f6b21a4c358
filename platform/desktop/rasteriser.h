// Pictures and texts turned into pixels: plain memory (SDL surfaces), no
// renderer, so it runs on any thread. The fonts are opened once and used by
// one thread at a time; SVG and shapes need no lock.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/draw.h"
#include "platform/desktop/fonts.h"

typedef struct _TTF_Font TTF_Font;

namespace hc::platform::desktop {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A rasterised picture or text, ready to become a texture.
struct Raster {
    SurfacePtr surface;                 // null: nothing visible to draw
    double x = 0, y = 0, w = 0, h = 0;  // local rectangle the pixels cover, in units
    double alpha = 1;                   // extra alpha (text colour alpha)
    bool opaque = false;                // every pixel opaque: may be copied without blending
    bool densityFree = false;           // made at one size whatever the density (emoji, plain fills)
};

// What makes two pictures look the same: pictures authored twice (one SVG
// at one size in two clips, one item glyph at two square sizes) share a key,
// and so one texture.
std::string pictureKey(const engine::PictureSpec& pic);

// An SVG text drawn to fit pw x ph, keeping its aspect ratio; null when it is
// no SVG with a size or does not draw.
SurfacePtr svgSurface(const std::string& svg, int pw, int ph);

class Rasteriser {
public:
    explicit Rasteriser(const GameFonts& fonts);
    ~Rasteriser();
    Rasteriser(const Rasteriser&) = delete;
    Rasteriser& operator=(const Rasteriser&) = delete;

    // `scale`: output pixels per unit. Throws std::runtime_error naming the
    // file or glyph at fault. Safe to call from several threads at once.
    Raster picture(const engine::PictureSpec& pic, double scale);
    // A text laid out in a box `boxW` wide (0: one free line). A text that
    // cannot be drawn is logged and comes back empty. Thread-safe.
    Raster text(const std::string& text, const engine::TextStyle& style, double boxW, double scale);
    // Checks that every picture can be made (SVG files parse, emoji glyphs
    // exist) without rasterising any, and that the fonts open; throws
    // std::runtime_error naming the first file or glyph at fault.
    void check(const std::vector<const engine::PictureSpec*>& pictures);
    // The parts of check(), each thread-safe: one SVG file parses; one
    // picture's emoji is in the emoji font; both text faces open.
    void checkSvg(const std::string& path);
    void checkEmoji(const engine::PictureSpec& pic);
    void openFonts();

private:
    // Callers hold fontMutex_.
    TTF_Font* font(int pixelSize, bool bold);
    TTF_Font* emojiFont();

    GameFonts fonts_;
    std::mutex fontMutex_;
    // One open face each; sizes are switched with TTF_SetFontSize, since
    // opening the CJK collection again per size costs time and memory.
    TTF_Font* textFont_ = nullptr;
    TTF_Font* boldFont_ = nullptr;
    int textFontSize_ = 0, boldFontSize_ = 0;
    TTF_Font* emojiFont_ = nullptr;
};

}  // namespace hc::platform::desktop
