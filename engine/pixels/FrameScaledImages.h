#pragma once
// Scaled images shared by the copies of one frame. The bursts of a clear start together, so a
// frame draws each of their images at a few sizes, several quads at each, every one faded: such
// a copy cannot come from a pre-scaled copy kept across frames (ScaledCopies, unmodulated only,
// and on our own surface not made at all) and gathering its texels again for every quad was most
// of the busy frames' drawing. Unmodulated quads share them too. When two
// or more quads of a frame ask for an image rectangle at one size (announced before drawing, or
// found asking), it is scaled once and they blend from that at its own size: the same texels,
// so the same pixels. The images are forgotten at the end of the frame.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/image/Image.h"
#include "engine/pixels/ScaledRectKey.h"

namespace eng {

class SoftBlend;
class Texture;

class FrameScaledImages {
public:
    // One more quad of this frame will ask for `source` of the texture at w x h.
    void expect(Texture* texture, const PixelRect& source, int w, int h);
    // `source` of the texture scaled to w x h for this frame, or null: the only quad of the
    // frame that asks for it so far (the caller scales while copying), over the frame's budget,
    // or a source outside the image.
    const Image* find(Texture* texture, const PixelRect& source, int w, int h, SoftBlend& soft);
    // Forgets the frame's images; the memory of as many as this frame made is kept for the next.
    void endFrame();

    std::size_t imageCount() const { return used_; }
    // Pixels scaled in one frame at most (4 MB).
    static constexpr std::int64_t kPixelBudget = 1 << 20;

private:
    using Key = ScaledRectKey;
    using KeyHash = ScaledRectKeyHash;
    struct Entry {
        int expected = 0;  // quads announced by expect()
        int asked = 0;
        int slot = -1;  // in images_; -1 until made, or when it could not be made
        bool tried = false;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::vector<Image> images_;
    std::size_t used_ = 0;
    std::int64_t pixels_ = 0;
};

}  // namespace eng
