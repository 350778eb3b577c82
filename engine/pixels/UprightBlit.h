#pragma once
// An upright, unmirrored textured quad is a rectangle copy: SDL's software renderer copies
// rectangles several times faster than it rasterises the two triangles of the same quad, and
// a copy reproduces a 1:1 image exactly (the triangle rasteriser samples a neighbouring texel
// for some pixels). The destination edges are snapped to pixel centres the way the rasteriser
// covers pixels, so quads that share an edge still meet without a gap or an overlap.

#include <optional>

#include "engine/render/DrawList.h"

namespace eng {

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct UprightBlit {
    PixelRect source;  // texture pixels, origin top left
    PixelRect target;  // output pixels, origin top left; may be empty (covers no pixel centre)
};

// Nullopt when the quad needs the triangle path: no texture, rotated, skewed, mirrored (by the
// transform or a flip), a texture rectangle that is not whole pixels inside the texture, or a
// size that is not finite. Design units (y up) map to pixels as x * sx, height - y * sy.
std::optional<UprightBlit> uprightBlitFor(const DrawQuad& quad, float sx, float sy, float height);

// The pixels an upright flat quad (no texture; any sign of scale) covers, by the same rule:
// those whose centres lie inside it. Nullopt when it is turned or skewed, or not finite.
std::optional<PixelRect> coveredPixelsFor(const DrawQuad& quad, float sx, float sy, float height);

}  // namespace eng
