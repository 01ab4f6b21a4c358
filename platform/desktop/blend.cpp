/*
 * Lays flat colours and pictures straight into a frame's pixel memory on the CPU. `fill` and
 * `over` clip their rectangle with `cut`, then go row by row through `fillRow` or `overRow`, or
 * write the pixels outright when nothing needs mixing. The row functions use SSE2 where the build
 * has it and finish the row in scalar code with the same rounding, so a pixel's result does not
 * depend on its column. No state is kept between calls. Neither entry point tests the frame, so
 * `drawable` must have accepted it first.
 */
#include "platform/desktop/blend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hc::platform::desktop::blend {

namespace {

using Px = std::uint32_t;

// x / 255, rounded, for x up to 255 * 255.
constexpr Px div255(Px x) {
    // Half of 255*128 is a plain case: 32640 + 128 = 32768, plus 128 is 32896, and >> 8 gives 128.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// `s` over `d` at coverage `a` (0..255): the colour mixed, the alpha
// a + d.alpha * (1 - a). The four-pixel form below gives the same bits.
inline Px mix(Px s, Px d, Px a) {
    const Px inv = 255 - a;
    Px out = div255(255 * a + (d >> 24) * inv) << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= div255(((s >> shift) & 0xff) * a + ((d >> shift) & 0xff) * inv) << shift;
    return out;
}

#if defined(__SSE2__)
// The largest input, 65025, grows to 65153 and then 65407, so unsigned 16-bit lanes never wrap.
inline __m128i div255x(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels as 16-bit lanes (B, G, R, A each).
inline __m128i mix2(__m128i s, __m128i d, __m128i a) {
    // `a` and `inv` add up to 255, so the two products together stay within 65025, the limit of
    // `div255x`.
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255x(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}

// Copies each pixel's lane 3, its alpha, over all four of its lanes, so one multiply weighs every
// channel.
inline __m128i alphaOf(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

// `r` cut to `clip` and to the frame.
bool cut(SDL_Rect& r, const SDL_Rect& clip, const SDL_Surface* frame) {
    // The right and bottom edges are exclusive. With nothing left, `r` stays unchanged and the
    // result is false.
    const int x0 = std::max({r.x, clip.x, 0}), y0 = std::max({r.y, clip.y, 0});
    const int x1 = std::min({r.x + r.w, clip.x + clip.w, frame->w});
    const int y1 = std::min({r.y + r.h, clip.y + clip.h, frame->h});
    if (x1 <= x0 || y1 <= y0) return false;
    r = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The pitch counts bytes and may include padding, so the step is made on a byte pointer before the
// cast.
Px* rowOf(SDL_Surface* s, int y) { return reinterpret_cast<Px*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }
const Px* rowOf(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Px*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
}

void overRow(const Px* src, Px* dst, int n, Px mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i modLanes = _mm_set1_epi16(static_cast<short>(mod));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sa = _mm_and_si128(s, alphaBytes);
        // Skipping is only a shortcut: mixing at coverage 0 gives back the destination exactly.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xffff) continue;  // all clear
        if (mod == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaBytes)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        __m128i alo = alphaOf(slo), ahi = alphaOf(shi);
        // Picture alpha times `mod`, over 255: 128 at a `mod` of 128 becomes 64.
        if (mod != 255) {
            alo = div255x(_mm_mullo_epi16(alo, modLanes));
            ahi = div255x(_mm_mullo_epi16(ahi, modLanes));
        }
        // Once the coverage is taken out, the source's alpha lane is set to 255, so the ordinary
        // mix yields a + d.alpha * (1 - a), as `mix` does.
        const __m128i lo = mix2(_mm_or_si128(slo, alphaLanes), _mm_unpacklo_epi8(d, zero), alo);
        const __m128i hi = mix2(_mm_or_si128(shi, alphaLanes), _mm_unpackhi_epi8(d, zero), ahi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // The last 0 to 3 pixels, or the whole row without SSE2.
    for (; i < n; ++i) {
        const Px a = div255((src[i] >> 24) * mod);
        if (a != 0) dst[i] = mix(src[i], dst[i], a);
    }
}

void fillRow(Px colour, Px* dst, int n, Px a) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Both halves of the four pixels share this one pair. The top byte is forced to 255 for the
    // alpha sum; `mix` ignores it.
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour | 0xff000000u)), zero);
    const __m128i aLanes = _mm_set1_epi16(static_cast<short>(a));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = mix2(c, _mm_unpacklo_epi8(d, zero), aLanes);
        const __m128i hi = mix2(c, _mm_unpackhi_epi8(d, zero), aLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = mix(colour, dst[i], a);
}

}  // namespace

bool drawable(const SDL_Surface* frame) {
    if (!frame || !frame->pixels || !frame->format || (frame->flags & SDL_RLEACCEL)) return false;
    return frame->format->format == SDL_PIXELFORMAT_ARGB8888 || frame->format->format == SDL_PIXELFORMAT_RGB888;
}

void fill(SDL_Surface* frame, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color colour, int alpha) {
    SDL_Rect r = rect;
    if (alpha <= 0 || !cut(r, clip, frame)) return;
    // `colour.a` is not used; coverage comes from `alpha` alone.
    const Px c = static_cast<Px>(colour.r) << 16 | static_cast<Px>(colour.g) << 8 | colour.b;
    if (alpha >= 255) {
        for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(rowOf(frame, y) + r.x, r.w, c | 0xff000000u);
        return;
    }
    for (int y = r.y; y < r.y + r.h; ++y) fillRow(c, rowOf(frame, y) + r.x, r.w, static_cast<Px>(alpha));
}

void over(const SDL_Surface* picture, int w, int h, SDL_Surface* frame, int x, int y, const SDL_Rect& clip,
          int alpha, bool opaque) {
    if (alpha <= 0 || !picture->pixels || picture->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    // Limited to the picture's own size, so no row or column is read past its end.
    SDL_Rect r{x, y, std::min(w, picture->w), std::min(h, picture->h)};
    if (!cut(r, clip, frame)) return;
    const Px mod = static_cast<Px>(std::min(alpha, 255));
    for (int row = r.y; row < r.y + r.h; ++row) {
        // Clipping moves the source start too: with x = -10 and r.x = 0, reading begins at column
        // 10.
        const Px* src = rowOf(picture, row - y) + (r.x - x);
        Px* dst = rowOf(frame, row) + r.x;
        // The copy takes the alpha bytes as they are, so `opaque` must hold for the whole picture.
        if (opaque && mod == 255) std::memcpy(dst, src, static_cast<std::size_t>(r.w) * sizeof(Px));
        else overRow(src, dst, r.w, mod);
    }
}

}  // namespace hc::platform::desktop::blend
