// Reading back what the drawer drew: pixels of a surface or a PNG, found by
// display units at a given scale.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/draw.h"

namespace hc::platform::desktop::test {

using engine::Color;

inline const Color kBg{0xff, 0xf8, 0xee, 255};

inline int colourDistance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
inline bool dark(Color c) { return c.r < 110 && c.g < 110 && c.b < 110; }
inline bool notBackground(Color c) { return colourDistance(c, kBg) > 40; }
// Strongly coloured: far from any grey (glyphs, not outlines or paper).
inline bool vivid(Color c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 90;
}

class Pixels {
public:
    Pixels(SDL_Surface* s, int scale) : s_(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)), scale_(scale) {
        if (!s_) throw std::runtime_error(SDL_GetError());
    }
    static std::unique_ptr<Pixels> load(const std::string& png, int scale) {
        SDL_Surface* s = IMG_Load(png.c_str());
        if (!s) throw std::runtime_error("cannot read " + png + ": " + IMG_GetError());
        auto p = std::make_unique<Pixels>(s, scale);
        SDL_FreeSurface(s);
        return p;
    }
    ~Pixels() { SDL_FreeSurface(s_); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    int w() const { return s_->w; }
    int h() const { return s_->h; }
    Color px(int x, int y) const {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s_->pixels) + y * s_->pitch);
        const std::uint32_t p = row[x];
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p),
                static_cast<std::uint8_t>(p >> 24)};
    }
    // Colour at a point given in display units.
    Color at(double x, double y) const { return px(static_cast<int>(x * scale_), static_cast<int>(y * scale_)); }

    struct Box {
        int count = 0;
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;  // display units
    };
    // Pixels in the unit rectangle that satisfy `pred`, and their bounds.
    template <class Pred>
    Box find(double x0, double y0, double x1, double y1, Pred pred) const {
        Box b;
        for (int y = std::max(0, int(y0 * scale_)); y < std::min(h(), int(y1 * scale_)); ++y) {
            for (int x = std::max(0, int(x0 * scale_)); x < std::min(w(), int(x1 * scale_)); ++x) {
                if (!pred(px(x, y))) continue;
                ++b.count;
                b.minX = std::min(b.minX, double(x) / scale_);
                b.maxX = std::max(b.maxX, double(x + 1) / scale_);
                b.minY = std::min(b.minY, double(y) / scale_);
                b.maxY = std::max(b.maxY, double(y + 1) / scale_);
            }
        }
        return b;
    }
    // Share of the unit rectangle's pixels that satisfy `pred`, 0..1.
    template <class Pred>
    double share(double x0, double y0, double x1, double y1, Pred pred) const {
        const double all = std::max(1.0, (x1 - x0) * (y1 - y0) * scale_ * scale_);
        return find(x0, y0, x1, y1, pred).count / all;
    }

private:
    SDL_Surface* s_;
    int scale_;
};

}  // namespace hc::platform::desktop::test
