#pragma once
// The size an image file claims in its header, read before anything is decoded, so that a file
// claiming a huge picture is refused before it costs its memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

// Larger than any picture the game shows (its largest content image is under 1 M pixels; a
// screenshot of the largest window is 8192 × 8192 at most, and is written, not read).
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = 4096 * 4096;

struct ImageSize {
    int64_t width = 0;
    int64_t height = 0;
};

// Width and height from a PNG, JPEG or BMP header; nullopt when the bytes are none of these or
// are cut before the size. GIF files are not read: the decoder makes the picture the size of a
// frame found by a lenient walk of the file, which no size read beforehand bounds (a file of
// 156 bytes whose screen claims 3288 x 3084 decoded as 3084 x 35852, 440 MB), and the game's
// images are PNG and JPEG.
std::optional<ImageSize> readImageSize(const uint8_t* data, std::size_t size);

// Empty when an image of this size may be decoded, else why not.
std::string imageSizeProblem(const ImageSize& size);

}  // namespace eng
