// Draws the engine's DrawList with an SDL_Renderer: a window's or a software
// one over a surface (snapshots). A picture or text is rasterised the first
// time it is drawn (or earlier, in idle time, through warmUp) into a texture
// cache at the output pixel density; a steady frame only copies cached
// textures.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw.h"
#include "engine/units.h"
#include "platform/desktop/fonts.h"

typedef struct _TTF_Font TTF_Font;

namespace hc::platform::desktop {

using engine::kDisplayHeight;
using engine::kDisplayWidth;

class SdlDrawer {
public:
    // `rasterScale`: output pixels per display unit that textures are made for.
    SdlDrawer(SDL_Renderer* renderer, const GameFonts& fonts, double rasterScale);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Where the display lands on the output: pixel = offset + unit * scale.
    // Drawing is clipped to the display's 320x480 rectangle. Cheap: textures
    // made for another density are simply scaled.
    void setViewport(double offsetX, double offsetY, double scale);
    // Makes every cached texture again for a new pixel density. Slow (every
    // picture rasterises again): call it once a resize settles.
    void setRasterScale(double pixelsPerUnit);
    double rasterScale() const { return rasterScale_; }

    // Checks that every picture can be made (SVG files parse, emoji glyphs
    // exist) without rasterising any; throws std::runtime_error naming the
    // first file or glyph at fault.
    void check(const std::vector<const engine::PictureSpec*>& pictures);
    // Pictures to rasterise ahead of need, a few at a time, in warmUp.
    void queueWarmUp(const std::vector<const engine::PictureSpec*>& pictures);
    // Rasterises queued pictures until `seconds` have been spent (at least
    // one when any is queued). Returns whether any are still queued.
    bool warmUp(double seconds);
    // Rasterises what `list` needs and the cache lacks (pictures, changed
    // texts). A picture that fails here is logged once and skipped.
    void prepare(const engine::DrawList& list);
    // prepare(), then draws. With nothing new to rasterise it allocates nothing.
    void draw(const engine::DrawList& list);
    // Whether drawing `list` now would give the very pixels of the last
    // draw: same commands, texts and viewport. A still screen need not be
    // drawn again.
    bool sameAsLastDraw(const engine::DrawList& list) const;

    // Forgets the baked fades (render targets lost with SDL_RENDER_TARGETS_RESET).
    void dropFaded();

    // Rasterisations since construction (pictures and texts), for tests and tuning.
    std::uint64_t rasterCount() const { return rasterCount_; }
    // Texture memory held (pixels x 4 bytes). Past the budget, pictures not
    // drawn in the latest frame are let go, those unseen longest first; a
    // screen left long ago is made again if it comes back.
    std::size_t textureBytes() const { return textureBytes_; }
    void setTextureBudget(std::size_t bytes) { budget_ = bytes; }

private:
    struct Cached {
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
        std::size_t bytes = 0;              // of texture and faded together
    };
    struct PictureEntry {
        const engine::PictureSpec* pic = nullptr;  // owned by the asset registry
        Cached tex;
        bool densityFree = false;  // emoji: made at the glyph's own size
        bool failed = false;
        std::uint64_t lastUsed = 0;  // frame it was last drawn in
    };
    struct TextEntry {
        Cached tex;
        std::string text;
        engine::TextStyle style;
        double boxW = 0;
        bool made = false;
        std::uint64_t lastUsed = 0;
    };

    // Made on first use; a picture that fails is logged once and drawn as nothing.
    PictureEntry& ensurePicture(const engine::PictureSpec& pic);
    void makePicture(const engine::PictureSpec& pic, PictureEntry& entry);
    void makeText(const std::string& text, const engine::TextStyle& style, double boxW, TextEntry& entry);
    TextEntry* ensureText(const engine::DrawCmd& cmd);
    SDL_Surface* rasteriseSvgFile(const std::string& path, int pw, int ph);
    TTF_Font* font(int pixelSize, bool bold);
    TTF_Font* emojiFont();
    Cached upload(SDL_Surface* surface, double x, double y, double w, double h);
    void drawCached(Cached& c, const engine::Affine& t, double alpha);
    void release(Cached& c);
    void evictOverBudget();
    void makeFaded(Cached& c);
    void dropTextures(bool keepDensityFree);

    SDL_Renderer* renderer_;
    GameFonts fonts_;
    double rasterScale_;
    double offsetX_ = 0, offsetY_ = 0, scale_ = 1;
    SDL_Rect clip_{0, 0, 0, 0};
    std::unordered_map<int, PictureEntry> pictures_;
    std::unordered_map<const std::string*, TextEntry> texts_;
    // One open face each; sizes are switched with TTF_SetFontSize, since
    // opening the CJK collection again per size costs time and memory.
    TTF_Font* textFont_ = nullptr;
    TTF_Font* boldFont_ = nullptr;
    int textFontSize_ = 0, boldFontSize_ = 0;
    TTF_Font* emojiFont_ = nullptr;
    engine::DrawList lastDrawn_;
    bool lastValid_ = false;
    bool bakeFades_ = false;              // software renderer with target textures
    std::vector<Cached*> fadeRequests_;   // filled while drawing, made after it
    std::vector<const engine::PictureSpec*> warmQueue_;
    std::size_t warmNext_ = 0;
    std::uint64_t frame_ = 1;
    std::size_t textureBytes_ = 0;
    std::size_t budget_ = 64u << 20;  // a few screens' worth at 2x
    std::vector<std::pair<std::uint64_t, int>> evictable_;  // (last used, picture id), reused
    std::uint64_t rasterCount_ = 0;
};

}  // namespace hc::platform::desktop
