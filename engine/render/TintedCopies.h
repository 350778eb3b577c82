#pragma once
// Faded and tinted copies with half their blending done beforehand, for our own surface. The
// cells of a line clear burst one after another with the same movement, so what one cell's glow
// looks like in a frame (its size and its fade) another cell's glow looks like a frame or two
// later, and several cells share it in the same frame. Half of the generic blend (the texel
// multiplied by the tint and by its resulting alpha) does not depend on what is under the quad:
// an image of that half (SoftBlend::premultiply) is made the second time a rectangle is asked
// for at one size in one tint, and every quad asking for it again blends only the other half
// (SoftBlend::blendPremultiplied), the same pixels. Images not asked for in `kKeepFrames` frames
// are dropped.

#include <cstdint>
#include <unordered_map>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/ScaledRectKey.h"

namespace eng {

class SoftBlend;
class Texture;

class TintedCopies {
public:
    // `source` of the texture at w x h in `color`, premultiplied, or null: asked for once so far,
    // over the budget, or a source outside the image (the caller blends it whole then). New
    // pixels (another version of the texture) start again as never asked for.
    const Image* find(Texture* texture, const PixelRect& source, int w, int h, const Color4B& color,
                      SoftBlend& soft);
    // Drops every image of the texture: its pixels changed or it is going away.
    void forget(Texture* texture);
    // Call once per frame drawn; drops the images not asked for in `kKeepFrames` frames.
    void endFrame();

    std::size_t imageCount() const;
    static constexpr unsigned kKeepFrames = 2;
    // Pixels kept over all images (2 MB): the sizes and fades of a burst over a few frames.
    static constexpr std::int64_t kPixelBudget = 512 << 10;

private:
    struct Key {
        ScaledRectKey rect;
        Color4B color;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            const std::size_t c = (std::size_t(k.color.r) << 24) | (std::size_t(k.color.g) << 16) |
                                  (std::size_t(k.color.b) << 8) | k.color.a;
            return ScaledRectKeyHash()(k.rect) * 1000003u ^ c;
        }
    };
    struct Entry {
        Image image;
        bool made = false;
        bool failed = false;  // could not be made (outside the image, or over the budget)
        std::uint64_t lastFrame = 0;
        unsigned version = 0;  // of the texture's pixels it was made from
    };

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0;
    std::int64_t pixels_ = 0;
};

}  // namespace eng
