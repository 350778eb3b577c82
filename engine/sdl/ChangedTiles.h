#pragma once
// Where a frame may have changed the pixels of our surface since it last equalled a saved still
// part: a grid of 32 x 32 tiles, each marked when a quad drawn since reaches into it. The next
// frame that starts from the same still part copies back only the marked tiles instead of the
// whole surface (a clear's bursts cover a part of the screen; a piece dragged, far less).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pixels/UprightBlit.h"

namespace eng {

class ChangedTiles {
public:
    static constexpr int kTile = 32;

    // A grid for a surface of w x h pixels, nothing marked.
    void reset(int w, int h);
    void clear();
    // Marks the tiles the rectangle reaches into (cut at the surface's edges).
    void mark(const PixelRect& r);
    void markAll();
    // Copies the marked tiles' rows of pixels from `from` into `to` (both w x h, `pitch` bytes a
    // row, 4 bytes a pixel); the bytes copied.
    std::size_t copyMarked(const std::uint8_t* from, std::uint8_t* to, int pitch) const;
    // For tests: how many tiles are marked.
    std::size_t markedCount() const;

private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<std::uint8_t> marks_;  // rows_ x columns_
};

}  // namespace eng
