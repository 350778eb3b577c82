/*
 * Finds the size in a PNG or BMP header at fixed offsets, and in a JPEG by walking its segments up
 * to the frame header, then judges it against the limits. The small byte readers check no bounds,
 * so each caller first makes sure that enough bytes are there.
 */
#include "engine/image/ImageHeader.h"

#include <cstring>

namespace eng {

namespace {

uint32_t be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le16(const uint8_t* p) {
    return uint32_t(p[1]) << 8 | p[0];
}
// Signed, because a BMP height may be negative; memcpy keeps the bit pattern.
int32_t le32(const uint8_t* p) {
    uint32_t v = uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    int32_t s;
    std::memcpy(&s, &v, 4);
    return s;
}

std::optional<ImageSize> jpegSize(const uint8_t* data, std::size_t size) {
    // Skips FF D8, which readImageSize has already matched.
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return std::nullopt;
        uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before a frame
        std::size_t length = be16(data + at + 2);
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size || length < 7) return std::nullopt;
            // The frame header holds the height before the width.
            return ImageSize{be16(data + at + 7), be16(data + at + 5)};
        }
        if (length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> readImageSize(const uint8_t* data, std::size_t size) {
    if (!data) return std::nullopt;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0)
        return ImageSize{be32(data + 16), be32(data + 20)};
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) return jpegSize(data, size);
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        // A 12-byte info header is the old kind, with 16-bit sides.
        if (le32(data + 14) == 12) return ImageSize{le16(data + 18), le16(data + 20)};
        // A negative height means rows stored from the top. Widening to 64 bits first lets even
        // the lowest 32-bit value be negated.
        int64_t h = le32(data + 22);
        return ImageSize{le32(data + 18), h < 0 ? -h : h};
    }
    return std::nullopt;
}

std::string imageSizeProblem(const ImageSize& s) {
    if (s.width <= 0 || s.height <= 0) {
        return "its header claims " + std::to_string(s.width) + " x " + std::to_string(s.height) +
               " pixels";
    }
    // The sides are tested first, so the product cannot overflow. 16384 x 1024 is exactly the
    // pixel limit and passes; 16384 x 1025 is refused.
    if (s.width > kMaxImageSide || s.height > kMaxImageSide ||
        s.width * s.height > kMaxImagePixels) {
        return "its header claims " + std::to_string(s.width) + " x " + std::to_string(s.height) +
               " pixels, more than the " + std::to_string(kMaxImagePixels) + " read";
    }
    return {};
}

}  // namespace eng
