/*
 * Passes geometry and colours around as small values that own nothing and can be copied freely.
 * Rect is built from a Vec2 and a Size, and AffineTransform maps points directly and rectangles
 * through their corners. Arithmetic returns new values, apart from the compound assignments of
 * Vec2, which change it in place. Equality is exact on each member, with no tolerance for
 * rounding.
 */
#pragma once
// Plain value types for positions, sizes, rectangles, colours and 2D affine transforms.
// Design units; origin bottom left, y up.

#include <cstdint>

namespace eng {

// Serves as both a point and an offset; nothing in the type tells them apart, so the caller must
// know which one it holds.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact float comparison: results that differ by a rounding step are unequal, and a NaN
    // component makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const;
    // Skips the square root, which is enough for comparing distances as long as the limit is
    // squared too: (3, 4) gives 25, to be held against 5 * 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const;
    float getDistance(const Vec2& o) const { return distance(o); }

    // Only declared here, because a type is still incomplete inside its own body; the definition
    // is in Geometry.cpp.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

// Lets the factor stand on the left as well, which a member operator cannot do.
inline constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const {
        return width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

// Stored as a corner and a size, so the max edges are computed on every call. A negative size is
// not normalised: with x = 10 and width -4 the max edge is 6, below the min edge, and
// containsPoint is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside.
    bool containsPoint(const Vec2& p) const;
    // Rectangles that only touch count as intersecting.
    bool intersectsRect(const Rect& other) const;
    // Smallest rectangle holding both.
    Rect unionWithRect(const Rect& other) const;

    // Compares the stored corner and size, not the area covered: (0, 0, 4, 4) and (4, 4, -4, -4)
    // span the same square but are unequal.
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    static const Rect ZERO;
};

// Channels run from 0 to 255, and a default-constructed colour is white, not black.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B GRAY;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Adds an alpha to a plain colour; the channels are copied as they are, not multiplied by it.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B TRANSPARENT;
};

// x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity. (a, b) is where the unit x vector lands and (c, d) where the
    // unit y vector lands, both before the translation is added.
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    // Meant for positions, since the translation is added. To map an offset, subtract the image of
    // (0, 0): with scale 2 and tx = 5, an offset of 3 comes out as 11 - 5 = 6.
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Axis-aligned bounds of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // This transform first, then `then`: concat(t).apply(p) == t.apply(apply(p)).
    AffineTransform concat(const AffineTransform& then) const;
    // Inverse; a singular transform (zero scale) gives the identity so callers never divide by 0.
    AffineTransform invert() const;
    // Exact, so a transform joined with its own inverse may miss the identity by rounding and give
    // false.
    bool isIdentity() const { return *this == identity(); }

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // A negative factor mirrors the axis; a zero factor flattens it and leaves nothing for invert
    // to undo.
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise, in degrees (y up).
    static AffineTransform rotation(float degrees);

    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }

    static const AffineTransform IDENTITY;
};

}  // namespace eng
