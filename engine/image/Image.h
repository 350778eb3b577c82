#pragma once
// Decoded pixels: RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows from the top.
// JPEG files are decoded by libjpeg straight into these pixels (JpegDecode.h), the other formats
// by SDL2_image; saving goes through SDL2_image. Safe to call from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    Image() = default;
    // Filled with one colour.
    Image(int w, int h, const Color4B& fill = Color4B::TRANSPARENT);

    bool empty() const { return width <= 0 || height <= 0; }
    // Transparent black outside the image.
    Color4B pixelAt(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);
};

// nullopt when the file cannot be read or decoded (no log line: callers name what failed, and
// problem, when given, says why). The size the header claims is checked before decoding: an
// image larger than kMaxImagePixels (ImageHeader.h), or of a format whose size cannot be read
// first, is refused without being decoded.
std::optional<Image> decodeImageFile(const std::string& path, std::string* problem = nullptr);
std::optional<Image> decodeImageData(const void* data, std::size_t size,
                                     std::string* problem = nullptr);

bool saveImagePng(const Image& image, const std::string& path);
// The PNG file's bytes, for a caller that writes them itself; false when it cannot be encoded.
bool encodeImagePng(const Image& image, std::vector<uint8_t>& out);
// JPEG has no alpha: pixels are written as if over black. Quality 0-100.
bool saveImageJpeg(const Image& image, const std::string& path, int quality = 90);

}  // namespace eng
