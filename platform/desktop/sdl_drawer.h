// Draws the engine's DrawList with an SDL_Renderer: a window's or a software
// one over a surface (snapshots). Pictures become textures in a cache at the
// output pixel density: made ahead of need on worker threads (prefetch) and
// uploaded a few at a time (pump), or, when a frame needs one that is not
// ready, made at once. A steady frame only copies cached textures.
// The parts: TextureCache (what is made and kept), SdlPainter (how it is
// drawn), StraightFrame (software frames blended into directly), FadeBaker
// (steady fades) and FrameDiff (still screens).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw.h"
#include "engine/units.h"
#include "platform/desktop/fade_baker.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/frame_diff.h"
#include "platform/desktop/sdl_painter.h"
#include "platform/desktop/straight_frame.h"
#include "platform/desktop/texture_cache.h"
#include "platform/platform.h"

namespace hc::platform::desktop {

using engine::kDisplayHeight;
using engine::kDisplayWidth;

class SdlDrawer : public platform::PictureCache {
public:
    // `rasterScale`: output pixels per display unit that textures are made for.
    // `workers`: threads that rasterise prefetched pictures; 0 makes them on
    // the calling thread in pump() (snapshots, tests).
    SdlDrawer(SDL_Renderer* renderer, const GameFonts& fonts, double rasterScale, int workers = 0);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Where the display lands on the output: pixel = offset + unit * scale.
    // Drawing is clipped to the display's 320x480 rectangle. Cheap: textures
    // made for another density are simply scaled.
    void setViewport(double offsetX, double offsetY, double scale);
    // On a software renderer made over `frame` (a snapshot's, a benchmark's):
    // pictures are kept as plain pixels and blended into `frame` directly,
    // as a window's software renderer is by itself. Call before drawing.
    void drawStraightInto(SDL_Surface* frame);
    // Makes every cached texture again for a new pixel density, in the
    // background (what is on screen at once). Call it once a resize settles.
    void setRasterScale(double pixelsPerUnit);
    double rasterScale() const { return cache_.rasterScale(); }

    // Checks that every picture can be made (SVG files parse, emoji glyphs
    // exist) without rasterising any; throws std::runtime_error naming the
    // first file or glyph at fault.
    void check(const std::vector<const engine::PictureSpec*>& pictures) { cache_.check(pictures); }
    // The same check in the background, after whatever else the workers
    // are asked (without workers: at once). A picture that cannot be made
    // is reported once, naming its file or glyph, and left out of every
    // draw; nothing is thrown.
    void checkLater(const std::vector<const engine::PictureSpec*>& pictures) { cache_.checkLater(pictures); }
    // Checks asked of checkLater() and not yet answered.
    std::size_t checksLeft() const { return cache_.checksLeft(); }
    // What checkLater() found: one line for each broken file or glyph.
    const std::vector<std::string>& checkFaults() const { return cache_.checkFaults(); }
    // Opens both text faces: throws std::runtime_error when a font file is broken.
    void openFonts() { cache_.openFonts(); }
    // Pictures wanted soon: rasterised on the workers, in the order given,
    // unless cached or on their way already.
    void prefetch(const std::vector<const engine::PictureSpec*>& pictures) override { cache_.prefetch(pictures); }
    // Uploads prefetched pictures that are ready (without workers: makes
    // queued ones) until `seconds` have been spent, at least one when any is
    // ready. Returns whether any prefetched picture is still to come.
    bool pump(double seconds) { return cache_.pump(seconds); }
    // Blocks until every prefetched picture is cached (tests, benchmarks).
    void finishPrefetch() { cache_.finishPrefetch(); }
    // Lets go of the textures of `drop` that no picture of `keep` shares
    // (those still on screen as soon as a frame no longer draws them); ones
    // on their way are dropped too.
    void release(const std::vector<const engine::PictureSpec*>& drop,
                 const std::vector<const engine::PictureSpec*>& keep) override {
        cache_.release(drop, keep);
    }
    // Whether `list` needs a picture that the workers are still making, or a
    // new screen's worth of texts (then asked of the workers here).
    bool waitingFor(const engine::DrawList& list) { return cache_.waitingFor(list); }

    // Makes what `list` needs and the cache lacks (pictures, changed texts),
    // at once. A picture that fails here is logged once and skipped.
    void prepare(const engine::DrawList& list) { cache_.prepare(list); }
    // prepare(), then draws. With nothing new to make it allocates nothing.
    void draw(const engine::DrawList& list);
    // Whether drawing `list` now would give the very pixels of the last
    // draw: same commands, texts and viewport. A still screen need not be
    // drawn again.
    bool sameAsLastDraw(const engine::DrawList& list) const { return diff_.same(list, cache_); }

    // Forgets the baked fades (render targets lost with SDL_RENDER_TARGETS_RESET).
    void dropFaded();

    // Rasterisations since construction (pictures and texts, on any thread).
    std::uint64_t rasterCount() const { return cache_.rasterCount(); }
    // Pictures and texts made on the calling thread because a frame needed
    // them before they were ready.
    std::uint64_t madeNowCount() const { return cache_.madeNowCount(); }
    // Textures uploaded since construction.
    std::uint64_t uploadCount() const { return cache_.uploadCount(); }
    // Texture memory held (pixels x 4 bytes). Past the budget, pictures not
    // drawn in the latest frame are let go, those unseen longest first.
    std::size_t textureBytes() const { return cache_.textureBytes(); }
    std::size_t textureBudget() const { return cache_.textureBudget(); }
    void setTextureBudget(std::size_t bytes) { cache_.setTextureBudget(bytes); }
    // Pictures let go because the cache was over its budget.
    std::uint64_t evictionCount() const { return cache_.evictionCount(); }

private:
    SDL_Renderer* renderer_;
    StraightFrame straight_;
    TextureCache cache_;
    FadeBaker fades_;
    SdlPainter painter_;
    FrameDiff diff_;
};

}  // namespace hc::platform::desktop
