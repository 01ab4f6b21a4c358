// What the display list asks a renderer to draw. The engine flattens the
// visible tree into a DrawList each frame (the buffer is reused, so a steady
// frame allocates nothing); a renderer turns the commands into pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hc::engine {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

// Parses "#rrggbb" or "#rrggbbaa"; false on anything else.
bool parseColor(const std::string& text, Color& out);

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& r) const {
        return {a * r.a + c * r.b, b * r.a + d * r.b, a * r.c + c * r.d, b * r.c + d * r.d,
                a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
    }
    void apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
    // Builds translate(x,y) * rotate(deg) * scale(sx,sy).
    static Affine make(double x, double y, double sx, double sy, double rotationDeg);
};

enum class PictureKind { Svg, Emoji, Shape };
enum class ShapeKind { Rect, RoundRect, Ellipse };

// One authored picture. Shared, immutable, owned by the asset registry; a
// renderer may key its texture cache on the address and `id`.
struct PictureSpec {
    int id = 0;                 // unique among all pictures of a run
    PictureKind kind = PictureKind::Shape;
    std::string svg;            // file path (absolute) for Svg
    std::string emoji;          // UTF-8 glyph for Emoji
    Color tint{255, 255, 255, 0};  // Emoji: colour laid over the glyph; a = strength
    std::string overlaySvg;     // Emoji: optional SVG drawn over the glyph, same box
    ShapeKind shape = ShapeKind::Rect;
    Color fill{0, 0, 0, 0};
    Color stroke{0, 0, 0, 0};
    double strokeWidth = 0;
    double radius = 0;          // RoundRect corner radius
    double w = 0, h = 0;        // size in display units (local box is 0,0 .. w,h)
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    double size = 16;           // display units
    Color color{0x5a, 0x3b, 0x2e, 255};
    TextAlign align = TextAlign::Left;
    bool bold = false;
    bool fit = false;           // one line, made smaller when it is wider than its box
    bool operator==(const TextStyle&) const = default;
};

enum class DrawKind { Picture, Text };

struct DrawCmd {
    DrawKind kind = DrawKind::Picture;
    const PictureSpec* picture = nullptr;
    const std::string* text = nullptr;   // Text: the field's current text
    const TextStyle* style = nullptr;    // Text
    double w = 0, h = 0;                 // Text: the field's box in local units
    Affine transform;                    // local box -> display units
    double alpha = 1;
};

using DrawList = std::vector<DrawCmd>;

}  // namespace hc::engine
