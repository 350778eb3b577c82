/*
 * Copies or alpha-blends a rectangle of an RGBA image into a pixel buffer on the CPU, scaling by
 * nearest texel and multiplying by a tint. Source column offsets are worked out once per call into
 * columns_, then each output row picks its source row and walks those offsets. A source rectangle
 * outside the image draws nothing, while a target reaching past the output is clipped.
 */
#include "engine/render/SoftBlend.h"

#include <algorithm>

namespace eng {

namespace {

// x / 255 rounded down, exact for 0 <= x <= 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    // At the top of the range 65025 + 1 + 254 = 65280 shifts down to 255; for 254 the sum is 255
    // and gives 0.
    return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace

void SoftBlend::copy(const Image& image, const PixelRect& source, const PixelRect& target,
                     const Color4B& color, bool blend, const PixelTarget& out) {
    if (!out.pixels || source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) return;
    if (source.x < 0 || source.y < 0 || source.x + source.w > image.width ||
        source.y + source.h > image.height ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return;
    }
    // Only a blend can stop here: a plain copy at zero alpha still has to overwrite the output.
    if (blend && color.a == 0) return;
    const std::int64_t x0 = std::max<std::int64_t>(target.x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(target.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(target.x) + target.w, out.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(target.y) + target.h, out.height);
    if (x0 >= x1 || y0 >= y1) return;

    // Steps through the source as SDL's scaling blitter takes them, counted from the unclipped
    // target so a quad cut by the edge of the output keeps its texels where they were.
    const std::uint64_t stepX = (std::uint64_t(source.w) << 16) / std::uint64_t(target.w);
    const std::uint64_t stepY = (std::uint64_t(source.h) << 16) / std::uint64_t(target.h);
    columns_.resize(std::size_t(x1 - x0));
    for (std::int64_t x = x0; x < x1; ++x) {
        // Half a step is added to sample at the middle of each output pixel. Two texels over four
        // pixels give a step of 32768, and positions 16384, 49152, 81920 and 114688 pick texels 0,
        // 0, 1, 1.
        std::uint64_t sx = (stepX / 2 + std::uint64_t(x - target.x) * stepX) >> 16;
        columns_[std::size_t(x - x0)] = std::uint32_t((source.x + std::min<std::uint64_t>(
                                                                      sx, source.w - 1)) *
                                                      4);
    }
    const std::uint32_t mr = color.r, mg = color.g, mb = color.b, ma = color.a;
    const bool tinted = mr != 255 || mg != 255 || mb != 255;
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint64_t sy = (stepY / 2 + std::uint64_t(y - target.y) * stepY) >> 16;
        sy = std::min<std::uint64_t>(sy, source.h - 1);
        const std::uint8_t* row = image.pixels.data() + (source.y + sy) * rowBytes;
        std::uint8_t* d = out.pixels + std::size_t(y) * out.pitch + std::size_t(x0) * 4;
        for (std::uint32_t offset : columns_) {
            const std::uint8_t* s = row + offset;
            std::uint32_t a = s[3];
            if (ma != 255) a = div255(a * ma);
            if (blend && a == 0) {
                d += 4;
                continue;
            }
            std::uint32_t r = s[0], g = s[1], b = s[2];
            if (tinted) {
                r = div255(r * mr);
                g = div255(g * mg);
                b = div255(b * mb);
            }
            // A full-alpha texel would blend to itself, so it shares the plain write.
            if (!blend || a == 255) {
                d[0] = std::uint8_t(r);
                d[1] = std::uint8_t(g);
                d[2] = std::uint8_t(b);
                d[3] = std::uint8_t(a);
            } else {
                const std::uint32_t keep = 255 - a;
                // Both products round down and a + keep is 255, so the sum fits a byte. With r
                // 200, a 128 and 100 underneath, 100 + 49 gives 149.
                d[0] = std::uint8_t(div255(r * a) + div255(keep * d[0]));
                d[1] = std::uint8_t(div255(g * a) + div255(keep * d[1]));
                d[2] = std::uint8_t(div255(b * a) + div255(keep * d[2]));
                d[3] = std::uint8_t(a + div255(keep * d[3]));
            }
            d += 4;
        }
    }
}

}  // namespace eng
