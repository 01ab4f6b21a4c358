// Dashed outlines cut into their dashes before SDL_image sees the SVG: its
// rasteriser strokes the last dash of a curved outline with directions it
// never worked out (whatever memory held), so stray lines came and went
// from one run to the next. Each dash becomes a plain open stroke instead.
#pragma once

#include <string>

namespace hc::platform::desktop {

// `svg` with every dashed path, rect, circle, ellipse, line, polyline and
// polygon drawn as a path of its dashes (undashed: the stroke untouched).
// Curves are cut into pieces of at most `unitsPerPiece` SVG units.
std::string svgWithDashesCut(const std::string& svg, double unitsPerPiece);

}  // namespace hc::platform::desktop
