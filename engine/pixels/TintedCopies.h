#pragma once
// Faded and tinted copies with half their blending done beforehand, for our own surface. The
// cells of a line clear burst one after another with the same movement, so what one cell's glow
// looks like in a frame (its size and its fade) another cell's glow looks like a frame or two
// later, and several cells share it in the same frame. Half of the generic blend (the texel
// multiplied by the tint and by its resulting alpha) does not depend on what is under the quad:
// an image of that half (SoftBlend::premultiply) is made when a rectangle at one size in one
// tint is asked for again in a later frame, or by several quads of one frame, and every quad
// asking for it then blends only the other half (SoftBlend::blendPremultiplied), the same
// pixels. Images not asked for in `kKeepFrames` frames are dropped.

#include <cstdint>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"
#include "engine/pixels/ScaledRectKey.h"

namespace eng {

class SoftBlend;
class Texture;

class TintedCopies {
public:
    // `source` of the texture at w x h in `color`, premultiplied, or null: not asked for in an
    // earlier frame and by fewer than `kAsksInAFrame` quads of this one, over the budget, or a
    // source outside the image (the caller blends it whole then). New pixels (another version of
    // the texture) start again as never asked for.
    const Image* find(Texture* texture, const PixelRect& source, int w, int h, const Color4B& color,
                      SoftBlend& soft);
    // Drops every image of the texture: its pixels changed or it is going away.
    void forget(Texture* texture);
    // Call once per frame drawn; drops the images not asked for in `kKeepFrames` frames.
    void endFrame();

    std::size_t imageCount() const;
    static constexpr unsigned kKeepFrames = 2;
    // Quads of the frame it is first asked for in that make an image worth it.
    static constexpr int kAsksInAFrame = 4;
    // Pixels kept over all images (4 MB): the sizes and fades of a six-line clear's bursts over
    // a few frames at 540 x 960 (half that kept a third of its faded glows and rings out).
    static constexpr std::int64_t kPixelBudget = 1 << 20;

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
        bool failed = false;  // nothing to make: a source outside the image, or a clear tint
        std::uint64_t firstFrame = 0, lastFrame = 0;
        int asksThisFrame = 0;
        unsigned version = 0;  // of the texture's pixels it was made from
    };

    // Erases the entries drop(key, entry) picks, and their pixels from the budget.
    template <typename Drop>
    void dropWhere(Drop drop);
    // The pixels an entry's image holds (none until made).
    static std::int64_t pixelsOf(const Entry& entry);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0;
    std::int64_t pixels_ = 0;
};

}  // namespace eng
