#include "platform/desktop/rasteriser.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "platform/desktop/svg_dashes.h"
#include "platform/input_file.h"

namespace hc::platform::desktop {

using engine::Color;
using engine::PictureKind;
using engine::PictureSpec;
using engine::ShapeKind;

namespace {

// Emoji pictures without a size of their own: the item slot size.
constexpr double kDefaultEmojiUnits = 48;
// Noto Color Emoji has one bitmap strike; this size selects it.
constexpr int kEmojiPointSize = 109;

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

// The number an attribute of the <svg> tag starts with, or 0.
double svgAttribute(const std::string& tag, const std::string& name, std::size_t index = 0) {
    const std::string key = " " + name + "=";
    auto at = tag.find(key);
    if (at == std::string::npos) {
        const std::string alt = "\n" + name + "=";
        at = tag.find(alt);
        if (at == std::string::npos) return 0;
    }
    at += key.size();
    if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return 0;
    const char* p = tag.c_str() + at + 1;
    double v = 0;
    for (std::size_t i = 0; i <= index; ++i) {
        char* end = nullptr;
        v = std::strtod(p, &end);
        if (end == p) return 0;
        p = end;
        while (*p == ' ' || *p == ',') ++p;
    }
    return std::isfinite(v) ? v : 0;
}

// Whether nanosvg will find a size for this SVG: a positive viewBox, or a
// positive width and height on the <svg> tag.
// The <svg> tag, tabs and returns made spaces; empty when there is none.
std::string svgTag(const std::string& svg) {
    const auto open = svg.find("<svg");
    if (open == std::string::npos) return {};
    const auto close = svg.find('>', open);
    if (close == std::string::npos) return {};
    std::string tag = svg.substr(open, close - open);
    for (char& c : tag)
        if (c == '\t' || c == '\r') c = ' ';
    return tag;
}

bool svgHasSize(const std::string& svg) {
    const std::string tag = svgTag(svg);
    if (tag.empty()) return false;
    if (svgAttribute(tag, "viewBox", 2) > 0 && svgAttribute(tag, "viewBox", 3) > 0) return true;
    return svgAttribute(tag, "width") > 0 && svgAttribute(tag, "height") > 0;
}

// Half an output pixel in SVG units: fine enough that cut curves look round.
double halfPixelUnits(const std::string& svg, int pw, int ph) {
    const std::string tag = svgTag(svg);
    double w = svgAttribute(tag, "viewBox", 2), h = svgAttribute(tag, "viewBox", 3);
    if (w <= 0 || h <= 0) {
        w = svgAttribute(tag, "width");
        h = svgAttribute(tag, "height");
    }
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return 0.5;
    return 0.5 * std::min(w / pw, h / ph);
}

SurfacePtr rasteriseSvgText(const std::string& svg, int pw, int ph) {
    // SDL_image keeps what it parsed of an SVG without a size when it gives up
    // on it, so such a file never reaches it.
    if (!svgHasSize(svg)) return nullptr;
    const std::string cut = svgWithDashesCut(svg, halfPixelUnits(svg, pw, ph));
    SDL_RWops* rw = SDL_RWFromConstMem(cut.data(), static_cast<int>(cut.size()));
    if (!rw) return nullptr;
    // The result keeps the SVG's aspect ratio inside pw x ph ("meet").
    SurfacePtr s = toArgb(IMG_LoadSizedSVG_RW(rw, pw, ph));
    SDL_RWclose(rw);
    if (s && (s->w <= 0 || s->h <= 0)) return nullptr;
    return s;
}

std::string readFile(const std::string& path) { return readInputFileOrThrow(path, FileKind::Picture); }

// A font is read by SDL_ttf in pieces as glyphs are needed, so it gets the
// checked descriptor rather than the whole file.
TTF_Font* openFont(const std::string& path, int size, long index, const char* what) {
    std::string error;
    const int fd = openInputFile(path, FileKind::Font, error);
    if (fd < 0) throw std::runtime_error("cannot open the " + std::string(what) + ": " + error);
    FILE* fp = ::fdopen(fd, "rb");
    if (!fp) {
        ::close(fd);
        throw std::runtime_error("cannot open the " + std::string(what) + " " + path);
    }
    SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (!rw) {
        std::fclose(fp);
        throw std::runtime_error("cannot open the " + std::string(what) + " " + path + ": " + SDL_GetError());
    }
    TTF_Font* f = TTF_OpenFontIndexRW(rw, 1, size, index);
    if (!f) throw std::runtime_error("cannot open the " + std::string(what) + " " + path + ": " + TTF_GetError());
    return f;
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

SurfacePtr rasteriseSvgFile(const std::string& path, int pw, int ph) {
    const std::string svg = readFile(path);
    // SDL_image leaks its parse result on files that are not SVG at all, or
    // whose size it cannot tell.
    if (svg.find("<svg") == std::string::npos) throw std::runtime_error("SVG file " + path + " is not an SVG");
    if (!svgHasSize(svg))
        throw std::runtime_error("SVG file " + path + " has no size (a viewBox, or a width and height)");
    SurfacePtr s = rasteriseSvgText(svg, pw, ph);
    if (!s) {
        const char* why = IMG_GetError();
        throw std::runtime_error("SVG file " + path + " does not load" +
                                 (why && *why ? std::string(": ") + why : std::string()));
    }
    return s;
}

std::string colorText(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace

SurfacePtr svgSurface(const std::string& svg, int pw, int ph) { return rasteriseSvgText(svg, pw, ph); }

std::string pictureKey(const PictureSpec& p) {
    std::string k;
    auto num = [&k](double v) {
        appendNumber(k, v);
        k += '|';
    };
    switch (p.kind) {
    case PictureKind::Svg:
        k = "svg|" + p.svg + '|';
        num(p.w);
        num(p.h);
        break;
    case PictureKind::Emoji: {
        // Made at the glyph's own size: only the box's shape tells two apart.
        k = "emoji|" + p.emoji + '|' + colorText(p.tint) + '|' + p.overlaySvg + '|';
        const double w = p.w > 0 ? p.w : kDefaultEmojiUnits, h = p.h > 0 ? p.h : kDefaultEmojiUnits;
        num(w / h);
        break;
    }
    case PictureKind::Shape:
        k = "shape|" + std::to_string(static_cast<int>(p.shape)) + '|' + colorText(p.fill) + '|' +
            colorText(p.stroke) + '|';
        num(p.strokeWidth);
        num(p.radius);
        num(p.w);
        num(p.h);
        break;
    }
    return k;
}

Rasteriser::Rasteriser(const GameFonts& fonts) : fonts_(fonts) {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}

Rasteriser::~Rasteriser() {
    for (TTF_Font* f : {textFont_, boldFont_, emojiFont_}) {
        if (f) TTF_CloseFont(f);
    }
    TTF_Quit();
}

void Rasteriser::checkSvg(const std::string& path) {
    // A tiny raster parses the whole file at almost no cost.
    rasteriseSvgFile(path, 2, 2);
}

void Rasteriser::checkEmoji(const PictureSpec& pic) {
    std::lock_guard lock(fontMutex_);
    if (pic.emoji.empty() || !TTF_GlyphIsProvided32(emojiFont(), firstCodepoint(pic.emoji))) {
        throw std::runtime_error("emoji \"" + pic.emoji + "\" of picture " + std::to_string(pic.id) +
                                 " is not in Noto Color Emoji");
    }
}

void Rasteriser::openFonts() {
    std::lock_guard lock(fontMutex_);
    font(16, false);
    font(16, true);
}

void Rasteriser::check(const std::vector<const PictureSpec*>& pictures) {
    std::unordered_set<std::string> seen;
    auto checkFile = [&](const std::string& path) {
        if (seen.insert(path).second) checkSvg(path);
    };
    for (const PictureSpec* pic : pictures) {
        if (!pic) continue;
        if (pic->kind == PictureKind::Svg) checkFile(pic->svg);
        if (pic->kind != PictureKind::Emoji) continue;
        checkEmoji(*pic);
        if (!pic->overlaySvg.empty()) checkFile(pic->overlaySvg);
    }
    // Both text faces open now, so a broken font file is found here too.
    openFonts();
}

namespace {
Raster made(SurfacePtr s, double x, double y, double w, double h, bool densityFree) {
    Raster r;
    r.opaque = s && isOpaque(s.get());
    r.surface = std::move(s);
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = h;
    r.densityFree = densityFree;
    return r;
}
}  // namespace

Raster Rasteriser::picture(const PictureSpec& pic, double scale) {
    const double ps = scale;
    auto pixels = [ps](double units) { return std::max(1, static_cast<int>(std::lround(units * ps))); };
    switch (pic.kind) {
    case PictureKind::Svg: {
        double w = pic.w, h = pic.h;
        if (w <= 0 || h <= 0) {
            // No authored size: the SVG's own, one unit per SVG pixel.
            SurfacePtr natural = rasteriseSvgFile(pic.svg, 0, 0);
            w = natural->w;
            h = natural->h;
        }
        const int pw = pixels(w), ph = pixels(h);
        SurfacePtr s = rasteriseSvgFile(pic.svg, pw, ph);
        const double rw = s->w == pw ? w : s->w / ps;
        const double rh = s->h == ph ? h : s->h / ps;
        return made(std::move(s), (w - rw) / 2, (h - rh) / 2, rw, rh, false);
    }
    case PictureKind::Shape: {
        const bool stroked = pic.stroke.a > 0 && pic.strokeWidth > 0;
        if (pic.w <= 0 || pic.h <= 0 || (pic.fill.a == 0 && !stroked)) {
            return {};  // nothing visible to draw
        }
        if (pic.shape == ShapeKind::Rect && !stroked) {
            // A plain fill (a sky, a floor): a few texels stretched, at any
            // density, instead of megapixels of one colour.
            SurfacePtr s = blankArgb(4, 4);
            SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, pic.fill.r, pic.fill.g, pic.fill.b, pic.fill.a));
            return made(std::move(s), 0, 0, pic.w, pic.h, true);
        }
        const int pw = pixels(pic.w), ph = pixels(pic.h);
        SurfacePtr s = rasteriseSvgText(shapeSvg(pic), pw, ph);
        if (!s) throw std::runtime_error("shape picture " + std::to_string(pic.id) + " does not rasterise");
        const double rw = s->w == pw ? pic.w : s->w / ps;
        const double rh = s->h == ph ? pic.h : s->h / ps;
        return made(std::move(s), (pic.w - rw) / 2, (pic.h - rh) / 2, rw, rh, false);
    }
    case PictureKind::Emoji: {
        std::unique_lock lock(fontMutex_);
        TTF_Font* emoji = emojiFont();
        // A glyph the font lacks would come out as an empty box: say so.
        if (pic.emoji.empty() || !TTF_GlyphIsProvided32(emoji, firstCodepoint(pic.emoji))) {
            throw std::runtime_error("emoji \"" + pic.emoji + "\" of picture " + std::to_string(pic.id) +
                                     " is not in Noto Color Emoji");
        }
        SurfacePtr glyph = toArgb(TTF_RenderUTF8_Blended(emoji, pic.emoji.c_str(), SDL_Color{255, 255, 255, 255}));
        const std::string why = glyph ? std::string() : TTF_GetError();
        lock.unlock();
        if (!glyph) {
            throw std::runtime_error("emoji \"" + pic.emoji + "\" of picture " + std::to_string(pic.id) +
                                     " does not render: " + why);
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
            SurfacePtr over = rasteriseSvgFile(pic.overlaySvg, cw, ch);
            SDL_Rect oat{(cw - over->w) / 2, (ch - over->h) / 2, over->w, over->h};
            SDL_SetSurfaceBlendMode(over.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(over.get(), nullptr, canvas.get(), &oat);
        }
        return made(std::move(canvas), 0, 0, w, h, true);
    }
    }
    return {};
}

TTF_Font* Rasteriser::font(int pixelSize, bool bold) {
    TTF_Font*& f = bold ? boldFont_ : textFont_;
    int& size = bold ? boldFontSize_ : textFontSize_;
    if (!f) {
        const FontFile& file = bold && fonts_.textBold.bold ? fonts_.textBold : fonts_.text;
        f = openFont(file.path, pixelSize, file.index, "text font");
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

TTF_Font* Rasteriser::emojiFont() {
    if (!emojiFont_) {
        emojiFont_ = openFont(fonts_.emoji.path, kEmojiPointSize, fonts_.emoji.index, "emoji font");
    }
    return emojiFont_;
}

Raster Rasteriser::text(const std::string& text, const engine::TextStyle& style, double boxW, double scale) {
    if (text.empty() || style.size <= 0) return {};
    const double ps = scale;
    std::lock_guard lock(fontMutex_);
    TTF_Font* f = nullptr;
    try {
        f = font(std::max(1, static_cast<int>(std::lround(style.size * ps))), style.bold);
    } catch (const std::exception& e) {
        SDL_Log("text \"%s\": %s", text.c_str(), e.what());
        return {};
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
        return {};
    }
    // Several lines fill the wrap width (aligned by SDL_ttf); one short line
    // is placed in the box here.
    const double w = s->w / ps, h = s->h / ps;
    double x = 0;
    if (boxW > 0 && style.align == engine::TextAlign::Center) x = (boxW - w) / 2;
    if (boxW > 0 && style.align == engine::TextAlign::Right) x = boxW - w;
    Raster r = made(std::move(s), x, lift, w, h, false);
    r.alpha = style.color.a / 255.0;
    return r;
}

}  // namespace hc::platform::desktop
