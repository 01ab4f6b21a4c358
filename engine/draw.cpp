/*
 * Turns hex colour texts into bytes and builds the matrices that place display objects.
 */
#include "engine/draw.h"

#include <cmath>
#include <numbers>

namespace hc::engine {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// `out` is written only once every digit has parsed. "#ff8000" gives 255, 128, 0 and keeps the
// default alpha of 255.
bool parseColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hexDigit(text[i + 1]);
        int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

Affine Affine::make(double x, double y, double sx, double sy, double rotationDeg) {
    const double rad = rotationDeg * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // Scale applies first, then rotation: with sx 2 and 90 degrees, the point (1, 0) lands at (x,
    // y + 2).
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

}  // namespace hc::engine
