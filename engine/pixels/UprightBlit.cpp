#include "engine/pixels/UprightBlit.h"

#include <cmath>

#include "engine/render/Texture.h"

namespace eng {

namespace {

// Far beyond any output; past it the int arithmetic of the copy could overflow.
constexpr double kLimit = 1 << 24;

bool wholePixels(float v, int& out) {
    if (!std::isfinite(v) || std::fabs(v) > kLimit || v != std::floor(v)) return false;
    out = int(v);
    return true;
}

// First pixel whose centre lies at or right of `edge`: a pixel belongs to the quad when its
// centre is inside [left, right).
bool snap(double edge, int& out) {
    if (!std::isfinite(edge) || std::fabs(edge) > kLimit) return false;
    out = int(std::ceil(edge - 0.5));
    return true;
}

}  // namespace

std::optional<UprightBlit> uprightBlitFor(const DrawQuad& q, float sx, float sy, float height) {
    if (!q.texture || q.flipX || q.flipY) return std::nullopt;
    const AffineTransform& t = q.transform;
    if (t.b != 0 || t.c != 0 || !(t.a > 0) || !(t.d > 0) || !(sx > 0) || !(sy > 0)) {
        return std::nullopt;
    }
    if (!(q.size.width > 0) || !(q.size.height > 0)) return std::nullopt;

    UprightBlit blit;
    PixelRect& s = blit.source;
    if (!wholePixels(q.textureRect.origin.x, s.x) || !wholePixels(q.textureRect.origin.y, s.y) ||
        !wholePixels(q.textureRect.size.width, s.w) ||
        !wholePixels(q.textureRect.size.height, s.h)) {
        return std::nullopt;
    }
    if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > q.texture->getWidth() ||
        s.y + s.h > q.texture->getHeight()) {
        return std::nullopt;
    }

    // The same float arithmetic as the triangle path, so both see the same edges.
    Vec2 p0 = t.apply(Vec2(0, 0));
    Vec2 p1 = t.apply(Vec2(q.size.width, q.size.height));
    float left = p0.x * sx, right = p1.x * sx;
    float top = height - p1.y * sy, bottom = height - p0.y * sy;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!snap(left, x0) || !snap(right, x1) || !snap(top, y0) || !snap(bottom, y1)) {
        return std::nullopt;
    }
    blit.target = PixelRect{x0, y0, x1 - x0 > 0 ? x1 - x0 : 0, y1 - y0 > 0 ? y1 - y0 : 0};
    return blit;
}

std::optional<PixelRect> coveredPixelsFor(const DrawQuad& q, float sx, float sy, float height) {
    const AffineTransform& t = q.transform;
    if (t.b != 0 || t.c != 0) return std::nullopt;
    Vec2 p0 = t.apply(Vec2(0, 0));
    Vec2 p1 = t.apply(Vec2(q.size.width, q.size.height));
    float left = std::fmin(p0.x, p1.x) * sx, right = std::fmax(p0.x, p1.x) * sx;
    float top = height - std::fmax(p0.y, p1.y) * sy, bottom = height - std::fmin(p0.y, p1.y) * sy;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!snap(left, x0) || !snap(right, x1) || !snap(top, y0) || !snap(bottom, y1)) {
        return std::nullopt;
    }
    return PixelRect{x0, y0, x1 - x0 > 0 ? x1 - x0 : 0, y1 - y0 > 0 ? y1 - y0 : 0};
}

}  // namespace eng
