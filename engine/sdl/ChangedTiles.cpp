/*
 * Keeps one byte per tile, row after row, turning rectangles into marks and marks into row copies.
 * reset() has to set the size first, since mark() and copyMarked() both cut at the stored width
 * and height. Marks add up until clear() or reset(); copying leaves them in place.
 */
#include "engine/sdl/ChangedTiles.h"

#include <algorithm>
#include <cstring>

namespace eng {

void ChangedTiles::reset(int w, int h) {
    width_ = std::max(w, 0);
    height_ = std::max(h, 0);
    // Rounded up so that a partly covered last column still gets a tile: a width of 70 gives (70 +
    // 31) / 32 = 3 columns.
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    marks_.assign(std::size_t(columns_) * std::size_t(rows_), 0);
}

void ChangedTiles::clear() {
    std::fill(marks_.begin(), marks_.end(), std::uint8_t(0));
}

void ChangedTiles::mark(const PixelRect& r) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    // Summed in 64 bits, so a large corner plus a large size cannot overflow before the cut.
    const int x1 = std::min<long long>(static_cast<long long>(r.x) + r.w, width_);
    const int y1 = std::min<long long>(static_cast<long long>(r.y) + r.h, height_);
    if (x0 >= x1 || y0 >= y1) return;
    // The far edges are exclusive: a rectangle ending at x = 64 has its last pixel at 63 and stops
    // in column 1.
    const int c1 = (x1 - 1) / kTile, r1 = (y1 - 1) / kTile;
    for (int row = y0 / kTile; row <= r1; ++row) {
        std::uint8_t* line = marks_.data() + std::size_t(row) * std::size_t(columns_);
        std::fill(line + x0 / kTile, line + c1 + 1, std::uint8_t(1));
    }
}

void ChangedTiles::markAll() {
    std::fill(marks_.begin(), marks_.end(), std::uint8_t(1));
}

std::size_t ChangedTiles::copyMarked(const std::uint8_t* from, std::uint8_t* to, int pitch) const {
    std::size_t copied = 0;
    for (int row = 0; row < rows_; ++row) {
        const std::uint8_t* line = marks_.data() + std::size_t(row) * std::size_t(columns_);
        const int y0 = row * kTile, y1 = std::min(height_, y0 + kTile);
        for (int c = 0; c < columns_;) {
            if (!line[c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns_ && line[end]) ++end;
            // One run of marked tiles: its bytes in each of the tile row's pixel rows.
            const std::size_t left = std::size_t(c) * kTile * 4;
            // The last tile may reach past the surface: at width 70, column 2 alone is 70 - 64 = 6
            // pixels, 24 bytes.
            const std::size_t bytes = std::size_t(std::min(width_, end * kTile) - c * kTile) * 4;
            for (int y = y0; y < y1; ++y) {
                const std::size_t at = std::size_t(y) * std::size_t(pitch) + left;
                std::memcpy(to + at, from + at, bytes);
            }
            copied += bytes * std::size_t(y1 - y0);
            c = end;
        }
    }
    return copied;
}

std::size_t ChangedTiles::markedCount() const {
    return std::size_t(std::count(marks_.begin(), marks_.end(), std::uint8_t(1)));
}

}  // namespace eng
