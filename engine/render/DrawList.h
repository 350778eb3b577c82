#pragma once
// What a frame draws, in order: quads with a full affine transform. A quad covers its local
// rectangle (0, 0)-(size) mapped to design units by `transform`.

#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Texture;

// How a quad meets what is under it. Normal: straight-alpha "over". Additive: its colour,
// weighted by its alpha, is added to what is there (glows, sparks); dark parts change nothing.
enum class BlendMode { Normal, Additive };

struct DrawQuad {
    // Null: a flat rectangle of `color`.
    Texture* texture = nullptr;
    AffineTransform transform;
    Size size;
    // Part of the texture in texture pixels, origin top left.
    Rect textureRect;
    // Tint and opacity (straight alpha); multiplied with the texture.
    Color4B color;
    bool flipX = false;
    bool flipY = false;
    BlendMode blend = BlendMode::Normal;

    // Exactly the same quad (the texture by identity, not by its pixels).
    friend bool operator==(const DrawQuad&, const DrawQuad&) = default;
};

class DrawList {
public:
    void add(const DrawQuad& quad) { quads_.push_back(quad); }
    void clear() { quads_.clear(); }
    const std::vector<DrawQuad>& quads() const { return quads_; }
    std::size_t size() const { return quads_.size(); }
    bool empty() const { return quads_.empty(); }
    void reserve(std::size_t n) { quads_.reserve(n); }

private:
    std::vector<DrawQuad> quads_;
};

}  // namespace eng
