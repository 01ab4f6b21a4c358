/*
 * Checks the blending of pictures and plain colours onto 32-bit SDL surfaces held in memory.
 * Drawing changes the frame in place, so the first two tests copy it beforehand, then compare each
 * drawn pixel with a floating-point result worked out from that copy, allowing a difference of one
 * per channel. The clipping test uses solid colours instead, so that it can demand exact values
 * and spot a single stray pixel.
 */
#include "platform/desktop/blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace hc::platform::desktop {
namespace {

using Px = std::uint32_t;

// Owns its SDL surface and frees it on destruction, so it must not be copied: two owners would
// free the same surface twice.
struct Surface {
    SDL_Surface* s;
    Surface(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    ~Surface() { SDL_FreeSurface(s); }
    // The pitch is in bytes and may exceed the width times four, so the row is found in bytes
    // before the cast to pixels. This holds for four-byte formats only.
    Px& at(int x, int y) { return reinterpret_cast<Px*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x]; }
};

int channel(Px p, int shift) { return static_cast<int>((p >> shift) & 0xff); }

// Straight-alpha "over" in floating point: what both ways of drawing must give.
Px expectedOver(Px src, Px dst, int mod) {
    // The picture's alpha and the overall one multiply: alpha 128 with mod 200 gives about 0.394,
    // so a channel of 255 over 0 becomes 100.
    const double a = channel(src, 24) / 255.0 * mod / 255.0;
    // Over an opaque frame this comes to 255 whatever the alpha, so the frame stays opaque.
    Px out = static_cast<Px>(std::lround(255 * (a + channel(dst, 24) / 255.0 * (1 - a)))) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<Px>(std::lround(channel(src, shift) * a + channel(dst, shift) * (1 - a))) << shift;
    return out;
}

void expectNear(Px got, Px want, const std::string& where) {
    // One step of slack per byte leaves room for integer rounding; alpha is compared as well as
    // the colours.
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_LE(std::abs(channel(got, shift) - channel(want, shift)), 1) << where << " byte " << shift / 8;
}

TEST(Blend, OverMatchesStraightAlphaAtEveryWidthAndAlpha) {
    // Widths around the four-pixel steps, so the step and the leftover
    // pixels are both checked; alphas clear, partial and full.
    std::mt19937 rng(7);
    // The values next to clear and full catch shortcuts for those two cases that reach one step
    // too far.
    const Px alphas[] = {0x00, 0x01, 0x80, 0xfe, 0xff};
    for (int w = 1; w <= 9; ++w) {
        for (int mod : {255, 200, 1}) {
            Surface pic(w, 2), frame(w, 2);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < w; ++x) {
                    pic.at(x, y) = (alphas[rng() % 5] << 24) | (rng() & 0xffffff);
                    frame.at(x, y) = rng();
                }
            }
            Surface before(w, 2);
            // With blending off, the blit copies pixels as they are, alpha included. A surface
            // with alpha blends by default, which would mix the frame's random alpha into the
            // copy.
            SDL_SetSurfaceBlendMode(frame.s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(frame.s, nullptr, before.s, nullptr);
            blend::over(pic.s, w, 2, frame.s, 0, 0, {0, 0, w, 2}, mod, false);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x)
                    expectNear(frame.at(x, y), expectedOver(pic.at(x, y), before.at(x, y), mod),
                               "w=" + std::to_string(w) + " mod=" + std::to_string(mod) + " x=" + std::to_string(x));
        }
    }
}

TEST(Blend, FillLaysTheColourOverAtItsAlpha) {
    Surface frame(7, 1);
    for (int x = 0; x < 7; ++x) frame.at(x, 0) = 0xff000000u | static_cast<Px>(x * 30) << 16 | 0x4080;
    Surface before(7, 1);
    SDL_SetSurfaceBlendMode(frame.s, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame.s, nullptr, before.s, nullptr);
    // The alpha given apart, 0x99, is 0.6 of full. At x = 0 green is 42 * 0.6 + 64 * 0.4 = 50.8,
    // so 51 is expected.
    blend::fill(frame.s, {0, 0, 7, 1}, {0, 0, 7, 1}, {0x3b, 0x2a, 0x20, 255}, 0x99);
    for (int x = 0; x < 7; ++x)
        expectNear(frame.at(x, 0), expectedOver(0x993b2a20u, before.at(x, 0), 255), "x=" + std::to_string(x));
}

TEST(Blend, NothingIsWrittenOutsideTheClipOrTheFrame) {
    // A picture hanging off every side of a clip inside the frame.
    Surface pic(10, 10), frame(12, 12);
    SDL_FillRect(pic.s, nullptr, 0xffff0000u);
    SDL_FillRect(frame.s, nullptr, 0xff0000ffu);
    const SDL_Rect clip{2, 2, 6, 6};
    // The first picture spans -3 to 6 on both axes and the clip 2 to 7, so 2 to 6 turns red. The
    // second, from 5 on, lays half-strength red over red where they overlap, which changes nothing
    // there.
    blend::over(pic.s, 10, 10, frame.s, -3, -3, clip, 255, true);
    blend::over(pic.s, 10, 10, frame.s, 5, 5, clip, 128, false);
    // The fill has the whole frame as its clip, so it covers rows 9 to 11 at full width although
    // its rectangle runs past three sides.
    blend::fill(frame.s, {-5, 9, 40, 40}, {0, 0, 12, 12}, {0, 255, 0, 255}, 255);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inClip = x >= 2 && x < 8 && y >= 2 && y < 8;
            const bool filled = y >= 9;
            if (filled) {
                EXPECT_EQ(frame.at(x, y), 0xff00ff00u) << x << "," << y;
            } else if (!inClip) {
                EXPECT_EQ(frame.at(x, y), 0xff0000ffu) << x << "," << y;
            } else if (x < 7 && y < 7) {
                // Row and column 7 of the clip are left unchecked, since only the second,
                // half-strength picture reaches them.
                EXPECT_EQ(frame.at(x, y), 0xffff0000u) << x << "," << y;
            }
        }
    }
    // The temporary Surface lives until the whole expression ends, so its pointer is still valid
    // during the call.
    EXPECT_FALSE(blend::drawable(Surface(4, 4, SDL_PIXELFORMAT_RGB565).s)) << "other formats go through SDL";
    EXPECT_TRUE(blend::drawable(Surface(4, 4, SDL_PIXELFORMAT_RGB888).s)) << "an X window's surface";
}

}  // namespace
}  // namespace hc::platform::desktop
