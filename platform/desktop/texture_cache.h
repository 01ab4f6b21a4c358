// Pictures and texts as textures at the output pixel density, one per look
// (pictureKey): made ahead of need on worker threads (prefetch) and uploaded
// a few at a time (pump), or, when a frame needs one that is not ready, made
// at once. Past a byte budget, pictures unseen longest are let go.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/raster_worker.h"
#include "platform/desktop/rasteriser.h"
#include "platform/platform.h"

namespace hc::platform::desktop {

// One picture or text, ready to draw.
struct CachedTexture {
    // Drawn straight into a software frame, the pixels are kept and no
    // texture; a turned or mirrored draw swaps them for a texture.
    SurfacePtr pixels;
    SDL_Texture* texture = nullptr;
    double x = 0, y = 0, w = 0, h = 0;  // local rectangle the texture covers
    double alpha = 1;                   // extra alpha (text colour alpha)
    bool opaque = false;                // every texel opaque: copied without blending
    // A copy with one steady alpha baked in (FadeBaker), and the alpha
    // asked of the latest draws.
    SDL_Texture* faded = nullptr;
    int fadedAlpha = -1;
    int askedAlpha = -1, askedTimes = 0;
    std::size_t bytes = 0;              // of pixels or texture, and faded, together
    bool held() const { return pixels || texture; }
};

// A plain filled rectangle that is not turned: filled, never cached, since a
// stretched texture with alpha is several times slower on the software
// renderer (the overlays' dim).
bool drawnAsFill(const engine::PictureSpec& pic, const engine::Affine& t);

class TextureCache : public platform::PictureCache {
public:
    // `workers`: threads that rasterise prefetched pictures; 0 makes them on
    // the calling thread in pump().
    TextureCache(SDL_Renderer* renderer, const GameFonts& fonts, double rasterScale, int workers);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Pictures made from now on keep their pixels, without a texture, to
    // be drawn straight into a software frame.
    void keepPixels(bool keep) { keepPixels_ = keep; }
    // Makes every cached texture again for a new pixel density, in the
    // background; false when the density is the same (or none).
    bool setRasterScale(double pixelsPerUnit);
    double rasterScale() const { return rasterScale_; }

    // The checks, the prefetch, the release and the figures below behave as
    // SdlDrawer's calls of the same names say (it hands them on).
    void check(const std::vector<const engine::PictureSpec*>& pictures) { raster_.check(pictures); }
    void checkLater(const std::vector<const engine::PictureSpec*>& pictures);
    std::size_t checksLeft() const { return checksLeft_; }
    const std::vector<std::string>& checkFaults() const { return checkFaults_; }
    void openFonts() { raster_.openFonts(); }

    void prefetch(const std::vector<const engine::PictureSpec*>& pictures) override;
    bool pump(double seconds);
    void finishPrefetch();
    void release(const std::vector<const engine::PictureSpec*>& drop,
                 const std::vector<const engine::PictureSpec*>& keep) override;
    bool waitingFor(const engine::DrawList& list);
    void prepare(const engine::DrawList& list);

    // What draws `pic` this frame, made at once when needed; null when
    // there is nothing to draw. A glyph shared with a box of another size
    // scales `transform` to fit.
    CachedTexture* picture(const engine::PictureSpec& pic, engine::Affine& transform);
    // The same for a text command.
    CachedTexture* text(const engine::DrawCmd& cmd);
    // Whether the text of `cmd`'s field was made as the field reads now.
    bool madeAsItReads(const engine::DrawCmd& cmd) const;
    // After a frame is drawn: lets go of what is no longer wanted or over
    // the budget, and of texts unseen for a while.
    void endFrame();

    // Bytes a texture gained or lost besides its own (a baked fade).
    void grew(CachedTexture& c, std::size_t bytes);
    void shrank(CachedTexture& c, std::size_t bytes);
    void eachTexture(const std::function<void(CachedTexture&)>& f);

    std::uint64_t rasterCount() const { return rasterCount_; }
    std::uint64_t madeNowCount() const { return madeNow_; }
    std::uint64_t uploadCount() const { return uploads_; }
    std::size_t textureBytes() const { return textureBytes_; }
    std::size_t textureBudget() const { return budget_; }
    void setTextureBudget(std::size_t bytes) { budget_ = bytes; }
    std::uint64_t evictionCount() const { return evictions_; }

private:
    enum class State { Empty, Queued, Ready, Failed };
    // One per look (pictureKey): pictures authored alike share it. Never
    // erased, so pointers to it stay valid; its texture comes and goes.
    struct PictureEntry {
        const engine::PictureSpec* pic = nullptr;  // the first picture seen with this look
        CachedTexture tex;
        State state = State::Empty;
        bool densityFree = false;  // emoji, plain fills: made at one size
        std::uint64_t lastUsed = 0;  // frame it was last drawn in (or uploaded)
        std::uint64_t drawn = 0;     // frame it was last drawn in
        bool unwanted = false;       // let go once a frame no longer draws it
    };
    struct TextEntry {
        CachedTexture tex;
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
    CachedTexture upload(Raster& raster);
    void release(CachedTexture& c);
    void evictOverBudget();
    void releaseUnwanted();

    SDL_Renderer* renderer_;
    double rasterScale_;
    Rasteriser raster_;
    bool keepPixels_ = false;
    std::unordered_map<std::string, PictureEntry> byLook_;
    std::unordered_map<int, PictureEntry*> byId_;
    std::unordered_map<const std::string*, TextEntry> texts_;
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
