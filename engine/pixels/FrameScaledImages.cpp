/*
 * Counts the quads asking for each scaled rectangle in a frame and, once two are announced or
 * found asking, scales it into a pooled image they share until endFrame().
 */
#include "engine/pixels/FrameScaledImages.h"

#include <algorithm>

#include "engine/pixels/SoftBlend.h"
#include "engine/render/Texture.h"

namespace eng {

const Image* FrameScaledImages::find(Texture* texture, const PixelRect& source, int w, int h,
                                     SoftBlend& soft) {
    if (!texture || w <= 0 || h <= 0) return nullptr;
    Entry& entry = entries_[Key{texture, source, w, h}];
    ++entry.asked;
    if (entry.slot >= 0) return &images_[std::size_t(entry.slot)];
    // One quad of this size so far: not worth an image.
    if (entry.tried || std::max(entry.expected, entry.asked) < 2) return nullptr;
    // Set before the checks that can fail, so a refused rectangle is not tried again this frame.
    entry.tried = true;
    const std::int64_t size = std::int64_t(w) * h;
    if (pixels_ + size > kPixelBudget) return nullptr;
    // Growing the vector may move the images: a pointer from an earlier find() holds only until
    // the next one.
    if (used_ == images_.size()) images_.emplace_back();
    Image& image = images_[used_];
    if (!soft.scale(texture->getImage(), source, w, h, image)) return nullptr;
    // Only a success takes the slot; after a failed scale the next rectangle reuses it.
    entry.slot = int(used_++);
    pixels_ += size;
    return &image;
}

void FrameScaledImages::expect(Texture* texture, const PixelRect& source, int w, int h) {
    if (texture && w > 0 && h > 0) ++entries_[Key{texture, source, w, h}].expected;
}

void FrameScaledImages::endFrame() {
    entries_.clear();
    images_.resize(used_);  // what a frame made, the next is likely to make again
    used_ = 0;
    pixels_ = 0;
}

}  // namespace eng
