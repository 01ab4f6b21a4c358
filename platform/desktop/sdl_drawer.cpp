#include "platform/desktop/sdl_drawer.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace hc::platform::desktop {

using engine::Color;
using engine::PictureKind;
using engine::PictureSpec;
using engine::ShapeKind;

namespace {

// Texts unseen for this many frames give their texture back (fields that died).
constexpr std::uint64_t kTextIdleFrames = 300;
constexpr std::uint64_t kSweepEvery = 64;
// Emoji pictures without a size of their own: the item slot size.
constexpr double kDefaultEmojiUnits = 48;
// Noto Color Emoji has one bitmap strike; this size selects it.
constexpr int kEmojiPointSize = 109;
// Draws at one alpha in a row before that alpha is baked into a copy: a
// fade that changes every frame never gets one.
constexpr int kSteadyAlphaDraws = 8;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr toArgb(SDL_Surface* s) {
    SurfacePtr in(s);
    if (!in) return nullptr;
    if (in->format->format == SDL_PIXELFORMAT_ARGB8888) return in;
    return SurfacePtr(SDL_ConvertSurfaceFormat(in.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

SurfacePtr blankArgb(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) throw std::runtime_error(std::string("cannot make a surface: ") + SDL_GetError());
    SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

// Locale-proof number text for SVG attributes.
void appendNumber(std::string& out, double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    out.append(buf, ec == std::errc() ? end : buf);
}

void appendPaint(std::string& out, const char* what, const Color& c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", c.r, c.g, c.b);
    out += ' ';
    out += what;
    out += "=\"";
    out += hex;
    out += "\" ";
    out += what;
    out += "-opacity=\"";
    appendNumber(out, c.a / 255.0);
    out += '"';
}

// A shape as a tiny SVG, so it gets nanosvg's anti-aliasing. The stroke lies
// inside the picture's box rather than straddling its edge.
std::string shapeSvg(const PictureSpec& s) {
    const bool stroked = s.stroke.a > 0 && s.strokeWidth > 0;
    const double sw = stroked ? std::min({s.strokeWidth, s.w / 2, s.h / 2}) : 0;
    const double in = sw / 2;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendNumber(out, s.w);
    out += "\" height=\"";
    appendNumber(out, s.h);
    out += "\" viewBox=\"0 0 ";
    appendNumber(out, s.w);
    out += ' ';
    appendNumber(out, s.h);
    out += "\">";
    if (s.shape == ShapeKind::Ellipse) {
        out += "<ellipse cx=\"";
        appendNumber(out, s.w / 2);
        out += "\" cy=\"";
        appendNumber(out, s.h / 2);
        out += "\" rx=\"";
        appendNumber(out, s.w / 2 - in);
        out += "\" ry=\"";
        appendNumber(out, s.h / 2 - in);
        out += '"';
    } else {
        out += "<rect x=\"";
        appendNumber(out, in);
        out += "\" y=\"";
        appendNumber(out, in);
        out += "\" width=\"";
        appendNumber(out, s.w - sw);
        out += "\" height=\"";
        appendNumber(out, s.h - sw);
        out += '"';
        if (s.shape == ShapeKind::RoundRect && s.radius > 0) {
            const double r = std::max(0.0, std::min({s.radius - in, (s.w - sw) / 2, (s.h - sw) / 2}));
            out += " rx=\"";
            appendNumber(out, r);
            out += "\" ry=\"";
            appendNumber(out, r);
            out += '"';
        }
    }
    if (s.fill.a > 0) appendPaint(out, "fill", s.fill);
    else out += " fill=\"none\"";
    if (stroked) {
        appendPaint(out, "stroke", s.stroke);
        out += " stroke-width=\"";
        appendNumber(out, sw);
        out += '"';
    }
    out += "/></svg>";
    return out;
}

SurfacePtr rasteriseSvgText(const std::string& svg, int pw, int ph) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    // The result keeps the SVG's aspect ratio inside pw x ph ("meet").
    SurfacePtr s = toArgb(IMG_LoadSizedSVG_RW(rw, pw, ph));
    SDL_RWclose(rw);
    if (s && (s->w <= 0 || s->h <= 0)) return nullptr;
    return s;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("SVG file " + path + " is missing or unreadable");
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

bool isOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

Uint32 firstCodepoint(const std::string& utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    if (n == 0) return 0;
    if (p[0] < 0x80) return p[0];
    const int extra = p[0] >= 0xf0 ? 3 : p[0] >= 0xe0 ? 2 : 1;
    if (n < static_cast<std::size_t>(extra) + 1) return 0;
    Uint32 cp = p[0] & (0x3f >> extra);
    for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (p[i] & 0x3f);
    return cp;
}

// Lays `tint` over the opaque part of the glyph with strength tint.a.
void applyTint(SDL_Surface* s, const Color& tint) {
    if (tint.a == 0) return;
    const std::uint32_t k = tint.a;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            auto mix = [k](std::uint32_t from, std::uint32_t to) { return (from * (255 - k) + to * k + 127) / 255; };
            const std::uint32_t r = mix((p >> 16) & 0xff, tint.r);
            const std::uint32_t g = mix((p >> 8) & 0xff, tint.g);
            const std::uint32_t b = mix(p & 0xff, tint.b);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, const GameFonts& fonts, double rasterScale)
    : renderer_(renderer), fonts_(fonts), rasterScale_(rasterScale) {
    if (!renderer_) throw std::runtime_error("SdlDrawer needs a renderer");
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        bakeFades_ = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    }
    fadeRequests_.reserve(64);
    setViewport(0, 0, rasterScale);
}

SdlDrawer::~SdlDrawer() {
    dropTextures(false);
    texts_.clear();
    for (TTF_Font* f : {textFont_, boldFont_, emojiFont_}) {
        if (f) TTF_CloseFont(f);
    }
    TTF_Quit();
}

void SdlDrawer::setViewport(double offsetX, double offsetY, double scale) {
    lastValid_ = false;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    scale_ = scale;
    clip_ = {static_cast<int>(std::lround(offsetX)), static_cast<int>(std::lround(offsetY)),
             static_cast<int>(std::lround(kDisplayWidth * scale)),
             static_cast<int>(std::lround(kDisplayHeight * scale))};
}

void SdlDrawer::setRasterScale(double pixelsPerUnit) {
    if (pixelsPerUnit == rasterScale_ || pixelsPerUnit <= 0) return;
    rasterScale_ = pixelsPerUnit;
    lastValid_ = false;
    dropTextures(true);
    // What is on screen is made again when next drawn; the rest waits for
    // idle time, first in line.
    std::vector<const PictureSpec*> again;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.densityFree || it->second.failed) {
            ++it;
            continue;
        }
        again.push_back(it->second.pic);
        it = pictures_.erase(it);
    }
    warmQueue_.erase(warmQueue_.begin(), warmQueue_.begin() + static_cast<std::ptrdiff_t>(warmNext_));
    warmQueue_.insert(warmQueue_.begin(), again.begin(), again.end());
    warmNext_ = 0;
    for (auto& [key, entry] : texts_) entry.made = false;
}

void SdlDrawer::dropTextures(bool keepDensityFree) {
    for (auto& [id, entry] : pictures_) {
        if (keepDensityFree && entry.densityFree) continue;
        release(entry.tex);
    }
    for (auto& [key, entry] : texts_) release(entry.tex);
}

void SdlDrawer::check(const std::vector<const PictureSpec*>& pictures) {
    std::unordered_set<std::string> seen;
    auto checkSvg = [&](const std::string& path) {
        if (!seen.insert(path).second) return;
        // A tiny raster parses the whole file at almost no cost.
        SurfacePtr s(rasteriseSvgFile(path, 2, 2));
    };
    for (const PictureSpec* pic : pictures) {
        if (!pic) continue;
        if (pic->kind == PictureKind::Svg) checkSvg(pic->svg);
        if (pic->kind != PictureKind::Emoji) continue;
        if (pic->emoji.empty() || !TTF_GlyphIsProvided32(emojiFont(), firstCodepoint(pic->emoji))) {
            throw std::runtime_error("emoji \"" + pic->emoji + "\" of picture " + std::to_string(pic->id) +
                                     " is not in Noto Color Emoji");
        }
        if (!pic->overlaySvg.empty()) checkSvg(pic->overlaySvg);
    }
    // Both text faces open now, so a broken font file stops start-up too.
    font(16, false);
    font(16, true);
}

void SdlDrawer::queueWarmUp(const std::vector<const PictureSpec*>& pictures) {
    for (const PictureSpec* pic : pictures) {
        // Emoji stay lazy: there are hundreds, each cheap, most never shown.
        if (pic && pic->kind != PictureKind::Emoji) warmQueue_.push_back(pic);
    }
}

bool SdlDrawer::warmUp(double seconds) {
    if (textureBytes_ >= budget_ / 2) warmNext_ = warmQueue_.size();  // room is kept for what is drawn
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    while (warmNext_ < warmQueue_.size()) {
        const PictureSpec* pic = warmQueue_[warmNext_++];
        if (pictures_.count(pic->id)) continue;
        ensurePicture(*pic);
        if (SDL_GetPerformanceCounter() - start >= budget) break;
    }
    if (warmNext_ < warmQueue_.size()) return true;
    warmQueue_.clear();
    warmQueue_.shrink_to_fit();
    warmNext_ = 0;
    return false;
}

void SdlDrawer::prepare(const engine::DrawList& list) {
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (cmd.picture) ensurePicture(*cmd.picture);
        } else {
            ensureText(cmd);
        }
    }
}

SdlDrawer::PictureEntry& SdlDrawer::ensurePicture(const PictureSpec& pic) {
    auto it = pictures_.find(pic.id);
    if (it != pictures_.end()) return it->second;
    PictureEntry entry;
    entry.pic = &pic;
    try {
        makePicture(pic, entry);
    } catch (const std::exception& e) {
        entry.failed = true;
        SDL_Log("picture %d: %s", pic.id, e.what());
    }
    return pictures_.emplace(pic.id, entry).first->second;
}

SDL_Surface* SdlDrawer::rasteriseSvgFile(const std::string& path, int pw, int ph) {
    const std::string svg = readFile(path);
    // SDL_image leaks its parse result on files that are not SVG at all.
    if (svg.find("<svg") == std::string::npos) throw std::runtime_error("SVG file " + path + " is not an SVG");
    SurfacePtr s = rasteriseSvgText(svg, pw, ph);
    if (!s) {
        const char* why = IMG_GetError();
        throw std::runtime_error("SVG file " + path + " does not load" +
                                 (why && *why ? std::string(": ") + why : std::string()));
    }
    return s.release();
}

void SdlDrawer::makePicture(const PictureSpec& pic, PictureEntry& entry) {
    const double ps = rasterScale_;
    auto pixels = [ps](double units) { return std::max(1, static_cast<int>(std::lround(units * ps))); };
    switch (pic.kind) {
    case PictureKind::Svg: {
        double w = pic.w, h = pic.h;
        if (w <= 0 || h <= 0) {
            // No authored size: the SVG's own, one unit per SVG pixel.
            SurfacePtr natural(rasteriseSvgFile(pic.svg, 0, 0));
            w = natural->w;
            h = natural->h;
        }
        const int pw = pixels(w), ph = pixels(h);
        SurfacePtr s(rasteriseSvgFile(pic.svg, pw, ph));
        const double rw = s->w == pw ? w : s->w / ps;
        const double rh = s->h == ph ? h : s->h / ps;
        entry.tex = upload(s.get(), (w - rw) / 2, (h - rh) / 2, rw, rh);
        entry.densityFree = false;
        break;
    }
    case PictureKind::Shape: {
        const bool stroked = pic.stroke.a > 0 && pic.strokeWidth > 0;
        if (pic.w <= 0 || pic.h <= 0 || (pic.fill.a == 0 && !stroked)) {
            entry.tex = {};  // nothing visible to draw
            break;
        }
        if (pic.shape == ShapeKind::Rect && !stroked) {
            // A plain fill (a sky, a floor): a few texels stretched, at any
            // density, instead of megapixels of one colour.
            SurfacePtr s = blankArgb(4, 4);
            SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, pic.fill.r, pic.fill.g, pic.fill.b, pic.fill.a));
            entry.tex = upload(s.get(), 0, 0, pic.w, pic.h);
            entry.densityFree = true;
            break;
        }
        const int pw = pixels(pic.w), ph = pixels(pic.h);
        SurfacePtr s = rasteriseSvgText(shapeSvg(pic), pw, ph);
        if (!s) throw std::runtime_error("shape picture " + std::to_string(pic.id) + " does not rasterise");
        const double rw = s->w == pw ? pic.w : s->w / ps;
        const double rh = s->h == ph ? pic.h : s->h / ps;
        entry.tex = upload(s.get(), (pic.w - rw) / 2, (pic.h - rh) / 2, rw, rh);
        entry.densityFree = false;
        break;
    }
    case PictureKind::Emoji: {
        TTF_Font* emoji = emojiFont();
        // A glyph the font lacks would come out as an empty box: say so.
        if (pic.emoji.empty() || !TTF_GlyphIsProvided32(emoji, firstCodepoint(pic.emoji))) {
            throw std::runtime_error("emoji \"" + pic.emoji + "\" of picture " + std::to_string(pic.id) +
                                     " is not in Noto Color Emoji");
        }
        SurfacePtr glyph = toArgb(TTF_RenderUTF8_Blended(emoji, pic.emoji.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!glyph) {
            throw std::runtime_error("emoji \"" + pic.emoji + "\" of picture " + std::to_string(pic.id) +
                                     " does not render: " + TTF_GetError());
        }
        const double w = pic.w > 0 ? pic.w : kDefaultEmojiUnits;
        const double h = pic.h > 0 ? pic.h : kDefaultEmojiUnits;
        // The glyph has one bitmap size: a canvas of the box's shape in which
        // the glyph fits 1:1, so it is never resampled here; SDL scales the
        // texture when drawing.
        const double k = std::max(glyph->w / w, glyph->h / h);
        const int cw = std::max(glyph->w, static_cast<int>(std::lround(w * k)));
        const int ch = std::max(glyph->h, static_cast<int>(std::lround(h * k)));
        SurfacePtr canvas = blankArgb(cw, ch);
        SDL_Rect at{(cw - glyph->w) / 2, (ch - glyph->h) / 2, glyph->w, glyph->h};
        SDL_SetSurfaceBlendMode(glyph.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(glyph.get(), nullptr, canvas.get(), &at);
        applyTint(canvas.get(), pic.tint);
        if (!pic.overlaySvg.empty()) {
            SurfacePtr over(rasteriseSvgFile(pic.overlaySvg, cw, ch));
            SDL_Rect oat{(cw - over->w) / 2, (ch - over->h) / 2, over->w, over->h};
            SDL_SetSurfaceBlendMode(over.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(over.get(), nullptr, canvas.get(), &oat);
        }
        entry.tex = upload(canvas.get(), 0, 0, w, h);
        entry.densityFree = true;
        break;
    }
    }
}

TTF_Font* SdlDrawer::font(int pixelSize, bool bold) {
    TTF_Font*& f = bold ? boldFont_ : textFont_;
    int& size = bold ? boldFontSize_ : textFontSize_;
    if (!f) {
        const FontFile& file = bold && fonts_.textBold.bold ? fonts_.textBold : fonts_.text;
        f = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (!f) throw std::runtime_error("cannot open the text font " + file.path + ": " + TTF_GetError());
        if (bold && !file.bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        size = pixelSize;
    } else if (size != pixelSize) {
        if (TTF_SetFontSize(f, pixelSize) != 0) {
            throw std::runtime_error(std::string("cannot size the text font: ") + TTF_GetError());
        }
        size = pixelSize;
    }
    return f;
}

TTF_Font* SdlDrawer::emojiFont() {
    if (!emojiFont_) {
        emojiFont_ = TTF_OpenFontIndex(fonts_.emoji.path.c_str(), kEmojiPointSize, fonts_.emoji.index);
        if (!emojiFont_) {
            throw std::runtime_error("cannot open the emoji font " + fonts_.emoji.path + ": " + TTF_GetError());
        }
    }
    return emojiFont_;
}

void SdlDrawer::makeText(const std::string& text, const engine::TextStyle& style, double boxW, TextEntry& entry) {
    release(entry.tex);
    if (entry.text != text) entry.text = text;
    entry.style = style;
    entry.boxW = boxW;
    entry.made = true;
    if (text.empty() || style.size <= 0) return;

    const double ps = rasterScale_;
    TTF_Font* f = nullptr;
    try {
        f = font(std::max(1, static_cast<int>(std::lround(style.size * ps))), style.bold);
    } catch (const std::exception& e) {
        SDL_Log("text \"%s\": %s", text.c_str(), e.what());
        return;
    }
    const int wrapAlign = style.align == engine::TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                          : style.align == engine::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(f, wrapAlign);
    const Uint32 wrap = boxW > 0 ? static_cast<Uint32>(std::max(1L, std::lround(boxW * ps))) : 0;
    const bool oneLine = style.fit && boxW > 0;
    double lift = 0;  // a shrunk line keeps the middle of the full-size line
    if (style.fit && boxW > 0) {
        int tw = 0, th = 0;
        if (TTF_SizeUTF8(f, text.c_str(), &tw, &th) == 0 && tw > boxW * ps) {
            const int smaller = std::max(1, static_cast<int>(std::floor(style.size * ps * boxW * ps / tw)));
            f = font(smaller, style.bold);
            int sw = 0, sh = 0;
            if (TTF_SizeUTF8(f, text.c_str(), &sw, &sh) == 0) lift = (th - sh) / 2.0 / ps;
        }
    }
    const SDL_Color ink{style.color.r, style.color.g, style.color.b, 255};
    SurfacePtr s(oneLine ? TTF_RenderUTF8_Blended(f, text.c_str(), ink)
                         : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, wrap));
    if (!s) {
        SDL_Log("text \"%s\" does not render: %s", text.c_str(), TTF_GetError());
        return;
    }
    // Several lines fill the wrap width (aligned by SDL_ttf); one short line
    // is placed in the box here.
    const double w = s->w / ps, h = s->h / ps;
    double x = 0;
    if (boxW > 0 && style.align == engine::TextAlign::Center) x = (boxW - w) / 2;
    if (boxW > 0 && style.align == engine::TextAlign::Right) x = boxW - w;
    entry.tex = upload(s.get(), x, lift, w, h);
    entry.tex.alpha = style.color.a / 255.0;
}

SdlDrawer::TextEntry* SdlDrawer::ensureText(const engine::DrawCmd& cmd) {
    if (!cmd.text || !cmd.style) return nullptr;
    // Keyed by the field's own string: a steady field is found without
    // hashing or copying its text.
    auto it = texts_.find(cmd.text);
    if (it == texts_.end()) it = texts_.emplace(cmd.text, TextEntry{}).first;
    TextEntry& e = it->second;
    e.lastUsed = frame_;
    if (e.made && e.boxW == cmd.w && e.style == *cmd.style && e.text == *cmd.text) return &e;
    makeText(*cmd.text, *cmd.style, cmd.w, e);
    return &e;
}

SdlDrawer::Cached SdlDrawer::upload(SDL_Surface* surface, double x, double y, double w, double h) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ++rasterCount_;
    Cached c;
    c.texture = t;
    c.bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    textureBytes_ += c.bytes;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.opaque = isOpaque(surface);
    return c;
}

void SdlDrawer::release(Cached& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.faded) SDL_DestroyTexture(c.faded);
    textureBytes_ -= std::min(textureBytes_, c.bytes);
    c = {};
}

void SdlDrawer::evictOverBudget() {
    if (textureBytes_ <= budget_) return;
    evictable_.clear();
    for (const auto& [id, entry] : pictures_) {
        if (entry.tex.texture && entry.lastUsed < frame_) evictable_.emplace_back(entry.lastUsed, id);
    }
    std::sort(evictable_.begin(), evictable_.end());
    for (const auto& [used, id] : evictable_) {
        if (textureBytes_ <= budget_) break;
        auto it = pictures_.find(id);
        release(it->second.tex);
        pictures_.erase(it);
    }
}

void SdlDrawer::makeFaded(Cached& c) {
    if (!c.texture || c.askedAlpha < 0) return;
    int w = 0, h = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
    SDL_Texture* t = c.faded && c.fadedAlpha >= 0 ? c.faded : nullptr;
    if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return;
        const auto bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        c.bytes += bytes;
        textureBytes_ += bytes;
    }
    // Copied without blending, the modulation lands in the copy's alpha.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(c.texture, static_cast<Uint8>(c.askedAlpha));
    SDL_RenderCopy(renderer_, c.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    c.faded = t;
    c.fadedAlpha = c.askedAlpha;
}

void SdlDrawer::dropFaded() {
    lastValid_ = false;
    auto drop = [this](Cached& c) {
        if (!c.faded) return;
        SDL_DestroyTexture(c.faded);
        int w = 0, h = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
        const auto bytes = std::min(c.bytes, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        c.bytes -= bytes;
        textureBytes_ -= std::min(textureBytes_, bytes);
        c.faded = nullptr;
        c.fadedAlpha = -1;
    };
    for (auto& [id, entry] : pictures_) drop(entry.tex);
    for (auto& [key, entry] : texts_) drop(entry.tex);
}

bool SdlDrawer::sameAsLastDraw(const engine::DrawList& list) const {
    if (!lastValid_ || list.size() != lastDrawn_.size()) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const engine::DrawCmd& a = list[i];
        const engine::DrawCmd& b = lastDrawn_[i];
        if (a.kind != b.kind || a.picture != b.picture || a.text != b.text || a.style != b.style || a.w != b.w ||
            a.h != b.h || a.alpha != b.alpha) {
            return false;
        }
        const engine::Affine& s = a.transform;
        const engine::Affine& t = b.transform;
        if (s.a != t.a || s.b != t.b || s.c != t.c || s.d != t.d || s.tx != t.tx || s.ty != t.ty) return false;
        if (a.kind == engine::DrawKind::Text && a.text) {
            // The same field may hold a new text: compare with what was drawn.
            auto it = texts_.find(a.text);
            if (it == texts_.end() || !it->second.made || it->second.text != *a.text ||
                !(a.style && it->second.style == *a.style)) {
                return false;
            }
        }
    }
    return true;
}

void SdlDrawer::draw(const engine::DrawList& list) {
    SDL_RenderSetClipRect(renderer_, &clip_);
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (!cmd.picture) continue;
            PictureEntry& e = ensurePicture(*cmd.picture);
            e.lastUsed = frame_;
            if (e.tex.texture) drawCached(e.tex, cmd.transform, cmd.alpha);
        } else if (TextEntry* e = ensureText(cmd)) {
            if (e->tex.texture) drawCached(e->tex, cmd.transform, cmd.alpha);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // After the frame: a target switch inside it would lose the clip.
    for (Cached* c : fadeRequests_) makeFaded(*c);
    fadeRequests_.clear();
    lastDrawn_ = list;  // reuses its capacity once grown
    lastValid_ = true;
    evictOverBudget();

    if (++frame_ % kSweepEvery == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastUsed > kTextIdleFrames) {
                release(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void SdlDrawer::drawCached(Cached& c, const engine::Affine& t, double alpha) {
    const int a8 = static_cast<int>(std::lround(std::clamp(alpha * c.alpha, 0.0, 1.0) * 255));
    if (a8 == 0) return;
    SDL_Texture* texture = c.texture;
    int mod = a8;
    if (a8 < 255 && bakeFades_) {
        if (c.faded && c.fadedAlpha == a8) {
            texture = c.faded;
            mod = 255;
        } else if (a8 != c.askedAlpha) {
            c.askedAlpha = a8;
            c.askedTimes = 1;
        } else if (++c.askedTimes == kSteadyAlphaDraws && fadeRequests_.size() < fadeRequests_.capacity()) {
            fadeRequests_.push_back(&c);
        }
    }
    // Local box -> output pixels, split into rotation, scale and a mirror
    // (a skew, which the engine never makes, is dropped).
    const double s = scale_;
    const double a = s * t.a, b = s * t.b, cc = s * t.c, d = s * t.d;
    const double tx = offsetX_ + s * t.tx, ty = offsetY_ + s * t.ty;
    const double sx = std::hypot(a, b);
    if (sx < 1e-9) return;
    double sy = (a * d - b * cc) / sx;
    double angle = std::atan2(b, a) * 180.0 / std::numbers::pi;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (sy < 0) {
        sy = -sy;
        flip = SDL_FLIP_VERTICAL;
        if (std::abs(std::abs(angle) - 180) < 0.01) {  // a plain left-right mirror
            flip = SDL_FLIP_HORIZONTAL;
            angle = 0;
        }
    }
    if (sy < 1e-9) return;
    if (std::abs(angle) < 0.01) angle = 0;

    const double lcx = c.x + c.w / 2, lcy = c.y + c.h / 2;
    const double cx = a * lcx + cc * lcy + tx, cy = b * lcx + d * lcy + ty;
    SDL_FRect dst{static_cast<float>(cx - c.w * sx / 2), static_cast<float>(cy - c.h * sy / 2),
                  static_cast<float>(c.w * sx), static_cast<float>(c.h * sy)};
    if (angle == 0) {
        // Drawn at the size it was made for: land on whole pixels, stay sharp.
        int texW = 0, texH = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
        if (std::abs(dst.w - texW) < 0.05f && std::abs(dst.h - texH) < 0.05f) {
            dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(texW), static_cast<float>(texH)};
        }
    }
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(mod));
    if (angle == 0 && flip == SDL_FLIP_NONE) {
        // An opaque picture needs no blending (a full-screen backdrop is
        // most of a frame's pixels).
        const bool plainCopy = c.opaque && mod == 255 && texture == c.texture;
        if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
    }
}

}  // namespace hc::platform::desktop
