// Draws the engine's DrawList with an SDL_Renderer: a window's or a software
// one over a surface (snapshots). Pictures become textures in a cache at the
// output pixel density: made ahead of need on worker threads (prefetch) and
// uploaded a few at a time (pump), or, when a frame needs one that is not
// ready, made at once. A steady frame only copies cached textures.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw.h"
#include "engine/units.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/raster_worker.h"
#include "platform/desktop/rasteriser.h"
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
    double rasterScale() const { return rasterScale_; }

    // Checks that every picture can be made (SVG files parse, emoji glyphs
    // exist) without rasterising any; throws std::runtime_error naming the
    // first file or glyph at fault.
    void check(const std::vector<const engine::PictureSpec*>& pictures);
    // The same check in the background, after whatever else the workers
    // are asked (without workers: at once). A picture that cannot be made
    // is reported once, naming its file or glyph, and left out of every
    // draw; nothing is thrown.
    void checkLater(const std::vector<const engine::PictureSpec*>& pictures);
    // Checks asked of checkLater() and not yet answered.
    std::size_t checksLeft() const { return checksLeft_; }
    // What checkLater() found: one line for each broken file or glyph.
    const std::vector<std::string>& checkFaults() const { return checkFaults_; }
    // Opens both text faces: throws std::runtime_error when a font file is broken.
    void openFonts() { raster_.openFonts(); }
    // Pictures wanted soon: rasterised on the workers, in the order given,
    // unless cached or on their way already.
    void prefetch(const std::vector<const engine::PictureSpec*>& pictures) override;
    // Uploads prefetched pictures that are ready (without workers: makes
    // queued ones) until `seconds` have been spent, at least one when any is
    // ready. Returns whether any prefetched picture is still to come.
    bool pump(double seconds);
    // Blocks until every prefetched picture is cached (tests, benchmarks).
    void finishPrefetch();
    // Lets go of the textures of `drop` that no picture of `keep` shares
    // (those still on screen as soon as a frame no longer draws them); ones
    // on their way are dropped too.
    void release(const std::vector<const engine::PictureSpec*>& drop,
                 const std::vector<const engine::PictureSpec*>& keep) override;
    // Whether `list` needs a picture that the workers are still making, or a
    // new screen's worth of texts (then asked of the workers here).
    bool waitingFor(const engine::DrawList& list);

    // Makes what `list` needs and the cache lacks (pictures, changed texts),
    // at once. A picture that fails here is logged once and skipped.
    void prepare(const engine::DrawList& list);
    // prepare(), then draws. With nothing new to make it allocates nothing.
    void draw(const engine::DrawList& list);
    // Whether drawing `list` now would give the very pixels of the last
    // draw: same commands, texts and viewport. A still screen need not be
    // drawn again.
    bool sameAsLastDraw(const engine::DrawList& list) const;

    // Forgets the baked fades (render targets lost with SDL_RENDER_TARGETS_RESET).
    void dropFaded();

    // Rasterisations since construction (pictures and texts, on any thread).
    std::uint64_t rasterCount() const { return rasterCount_; }
    // Pictures and texts made on the calling thread because a frame needed
    // them before they were ready.
    std::uint64_t madeNowCount() const { return madeNow_; }
    // Textures uploaded since construction.
    std::uint64_t uploadCount() const { return uploads_; }
    // Texture memory held (pixels x 4 bytes). Past the budget, pictures not
    // drawn in the latest frame are let go, those unseen longest first.
    std::size_t textureBytes() const { return textureBytes_; }
    std::size_t textureBudget() const { return budget_; }
    void setTextureBudget(std::size_t bytes) { budget_ = bytes; }
    // Pictures let go because the cache was over its budget.
    std::uint64_t evictionCount() const { return evictions_; }

private:
    struct Cached {
        // Drawn straight into a software frame, the pixels are kept and no
        // texture; a turned or mirrored draw swaps them for a texture.
        SurfacePtr pixels;
        SDL_Texture* texture = nullptr;
        double x = 0, y = 0, w = 0, h = 0;  // local rectangle the texture covers
        double alpha = 1;                   // extra alpha (text colour alpha)
        bool opaque = false;                // every texel opaque: copied without blending
        // Software renderers blend with an alpha modulation several times
        // slower than without: a picture held at one alpha (a locked
        // button) gets a copy with that alpha baked in.
        SDL_Texture* faded = nullptr;
        int fadedAlpha = -1;
        int askedAlpha = -1, askedTimes = 0;
        std::size_t bytes = 0;              // of pixels or texture, and faded, together
        bool held() const { return pixels || texture; }
    };
    enum class State { Empty, Queued, Ready, Failed };
    // One per look (pictureKey): pictures authored alike share it. Never
    // erased, so pointers to it stay valid; its texture comes and goes.
    struct PictureEntry {
        const engine::PictureSpec* pic = nullptr;  // the first picture seen with this look
        Cached tex;
        State state = State::Empty;
        bool densityFree = false;  // emoji, plain fills: made at one size
        std::uint64_t lastUsed = 0;  // frame it was last drawn in (or uploaded)
        std::uint64_t drawn = 0;     // frame it was last drawn in
        bool unwanted = false;       // let go once a frame no longer draws it
    };
    struct TextEntry {
        Cached tex;
        std::string text;
        engine::TextStyle style;
        double boxW = 0;
        bool made = false;
        bool asked = false;  // a worker is laying out `text`, `style`, `boxW` (made is false)
        std::uint64_t lastUsed = 0;
        bool shows(const engine::DrawCmd& cmd) const {
            return boxW == cmd.w && style == *cmd.style && text == *cmd.text;
        }
    };

    // One SVG file or one emoji glyph to check, and the pictures made of it.
    struct CheckUnit {
        std::string svg;  // empty: the emoji of pics.front()
        std::vector<const engine::PictureSpec*> pics;
    };
    void checked(const CheckUnit& unit, const std::string& error);

    PictureEntry& entryFor(const engine::PictureSpec& pic);
    // Ready to draw after this (made at once when needed).
    PictureEntry& ensurePicture(const engine::PictureSpec& pic);
    void finish(PictureEntry& entry, Raster raster);
    void failed(PictureEntry& entry, const std::string& why);
    void collect();
    bool uploadArrived(PictureEntry* entry);
    // Uploads the text that arrived first; whether it was still wanted.
    void uploadArrivedText();
    TextEntry* ensureText(const engine::DrawCmd& cmd);
    // Takes the raster's pixels when they are kept.
    Cached upload(Raster& raster);
    // The texture of `c` (made from its pixels when first wanted).
    SDL_Texture* textureOf(Cached& c);
    void drawCached(Cached& c, const engine::Affine& t, double alpha);
    // Drawn into target_ directly: false when it must go through SDL.
    bool drawStraight(Cached& c, const SDL_FRect& dst, int alpha);
    // Before drawing into target_ directly: what SDL was asked first is done.
    void flushSdl();
    // A plain filled rectangle that is not turned: filled straight into the
    // frame, since a stretched texture with alpha is several times slower
    // on the software renderer (the overlays' dim). False: not one.
    bool fillPlain(const engine::PictureSpec& pic, const engine::Affine& t, double alpha);
    static bool isPlainFill(const engine::PictureSpec& pic, const engine::Affine& t);
    void release(Cached& c);
    void evictOverBudget();
    void releaseUnwanted();
    void makeFaded(Cached& c);

    SDL_Renderer* renderer_;
    double rasterScale_;
    double offsetX_ = 0, offsetY_ = 0, scale_ = 1;
    SDL_Rect clip_{0, 0, 0, 0};
    Rasteriser raster_;
    std::unordered_map<std::string, PictureEntry> byLook_;
    std::unordered_map<int, PictureEntry*> byId_;
    std::unordered_map<const std::string*, TextEntry> texts_;
    engine::DrawList lastDrawn_;
    bool lastValid_ = false;
    bool bakeFades_ = false;              // software renderer with target textures
    bool software_ = false;
    bool keepPixels_ = false;             // drawn straight into a software frame
    SDL_Window* window_ = nullptr;        // a software renderer's window
    SDL_Surface* straightInto_ = nullptr; // the frame of a surface's renderer
    SDL_Surface* target_ = nullptr;       // this draw's frame; null: through SDL
    bool sdlQueued_ = false;              // SDL has drawing still to do
    SurfacePtr scratch_;                  // a scaled picture, before it is blended
    std::vector<Cached*> fadeRequests_;   // filled while drawing, made after it
    std::unique_ptr<RasterWorker> worker_;
    std::vector<RasterWorker::Done> arrived_;  // made, not yet uploaded
    std::vector<PictureEntry*> queued_;        // without workers: made in pump
    std::vector<PictureEntry*> unwanted_;      // released when no longer on screen
    std::size_t queuedNext_ = 0;
    std::uint64_t frame_ = 1;
    std::size_t textureBytes_ = 0;
    std::size_t budget_ = 32u << 20;  // the shell and two stages at 2x (about 19 MB), with room
    std::vector<std::pair<std::uint64_t, PictureEntry*>> evictable_;  // reused
    std::deque<CheckUnit> checks_;  // never shrinks while the workers may hold one
    std::size_t checksLeft_ = 0;
    std::vector<std::string> checkFaults_;
    std::uint64_t rasterCount_ = 0, madeNow_ = 0, uploads_ = 0, evictions_ = 0;
};

}  // namespace hc::platform::desktop
