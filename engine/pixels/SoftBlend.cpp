#include "engine/pixels/SoftBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/pixels/SoftBlendLanes.h"
#include "engine/pixels/SoftBlendRows.h"
#if defined(__SSE2__)
#include "engine/pixels/SoftBlendSse2.h"
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "engine/pixels/SoftBlendAvx2.h"
#define BRISEL_SOFTBLEND_AVX2 1
#endif
#if defined(__ARM_NEON)
#include "engine/pixels/SoftBlendNeon.h"
#define BRISEL_SOFTBLEND_NEON 1
#endif

namespace eng {

namespace {

// The 16.16 step through `from` texels for `to` output pixels, and the texel of output pixel
// `i` (counted from the unclipped edge): half a step in, as SDL's scaling blitter takes them.
inline std::uint64_t stepFor(int from, int to) {
    return (std::uint64_t(from) << 16) / std::uint64_t(to);
}

inline std::uint64_t texelFor(std::uint64_t step, std::int64_t i, int size) {
    const std::uint64_t t = (step / 2 + std::uint64_t(i) * step) >> 16;
    return std::min<std::uint64_t>(t, std::uint64_t(size - 1));
}

// The blends, one kernel compiled for each width the processor may have.
namespace one {
using Lanes = lanes::OnePixel;
#define BRISEL_LANES_TARGET
#include "engine/pixels/SoftBlendKernel.inl"
#undef BRISEL_LANES_TARGET
}  // namespace one

#if defined(__SSE2__)
namespace sse2 {
using Lanes = lanes::Sse2;
#define BRISEL_LANES_TARGET
#include "engine/pixels/SoftBlendKernel.inl"
#undef BRISEL_LANES_TARGET
}  // namespace sse2
#endif

#if defined(BRISEL_SOFTBLEND_AVX2)
namespace avx2 {
using Lanes = lanes::Avx2;
#define BRISEL_LANES_TARGET BRISEL_AVX2
#include "engine/pixels/SoftBlendKernel.inl"
#undef BRISEL_LANES_TARGET
}  // namespace avx2

const bool haveAvx2 = __builtin_cpu_supports("avx2");
const bool haveVectorTexels = haveAvx2 && __builtin_cpu_supports("fma");
#endif

#if defined(BRISEL_SOFTBLEND_NEON)
namespace neon {
using Lanes = lanes::Neon;
#define BRISEL_LANES_TARGET
#include "engine/pixels/SoftBlendKernel.inl"
#undef BRISEL_LANES_TARGET
}  // namespace neon
#endif

// The widest lanes this processor has.
SoftBlend::Lanes widestLanes() {
#if defined(BRISEL_SOFTBLEND_AVX2)
    if (haveAvx2) return SoftBlend::Lanes::Avx2;
#endif
#if defined(__SSE2__)
    return SoftBlend::Lanes::Sse2;
#elif defined(BRISEL_SOFTBLEND_NEON)
    return SoftBlend::Lanes::Neon;
#else
    return SoftBlend::Lanes::OnePixel;
#endif
}

const SoftBlend::Lanes kWidestLanes = widestLanes();

// A whole row through the lanes asked for (the widest the processor has, unless a test picks
// others); the same pixels come out of every one. Kept inline in the copies' row loops (a call
// a row is a few per cent of a frame's small copies), as it was before blendRowWith() called it
// too.
#if defined(__GNUC__) || defined(__clang__)
#define BRISEL_ROW_INLINE __attribute__((always_inline)) inline
#else
#define BRISEL_ROW_INLINE inline
#endif
template <BlendOp op>
BRISEL_ROW_INLINE void blendWholeRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n,
                                     const Color4B& m, SoftBlend::Lanes lanes) {
    switch (lanes == SoftBlend::Lanes::Widest ? kWidestLanes : lanes) {
#if defined(BRISEL_SOFTBLEND_AVX2)
        case SoftBlend::Lanes::Avx2:
            return avx2::blendRow<op>(s, d, n, m);
#endif
#if defined(__SSE2__)
        case SoftBlend::Lanes::Sse2:
            return sse2::blendRow<op>(s, d, n, m);
#endif
#if defined(BRISEL_SOFTBLEND_NEON)
        case SoftBlend::Lanes::Neon:
            return neon::blendRow<op>(s, d, n, m);
#endif
        default:
            return one::blendRow<op>(s, d, n, m);
    }
}

// The texels at byte offsets `columns` in `row`, side by side in `out`. (The processors' gather
// instructions were tried here: slower than these loads on the machines measured.)
void gather(const std::uint8_t* row, const std::uint32_t* columns, std::size_t n,
            std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(out + i * 4, row + columns[i], 4);
}

}  // namespace

void blendRowWith(BlendOp op, const std::uint8_t* s, std::uint8_t* d, std::size_t n,
                  const Color4B& m, SoftBlend::Lanes lanes) {
    switch (op) {
        case BlendOp::Blend:
            return blendWholeRow<BlendOp::Blend>(s, d, n, m, lanes);
        case BlendOp::Add:
            return blendWholeRow<BlendOp::Add>(s, d, n, m, lanes);
        case BlendOp::Unscaled:
            return blendWholeRow<BlendOp::Unscaled>(s, d, n, m, lanes);
        case BlendOp::CutApart:
            return blendWholeRow<BlendOp::CutApart>(s, d, n, m, lanes);
        case BlendOp::Premultiplied:
            return blendWholeRow<BlendOp::Premultiplied>(s, d, n, m, lanes);
        case BlendOp::Replace:
            return blendWholeRow<BlendOp::Replace>(s, d, n, m, lanes);
    }
}

bool vectorTexelsHere(SoftBlend::Lanes lanes) {
#if defined(BRISEL_SOFTBLEND_AVX2)
    return haveVectorTexels &&
           (lanes == SoftBlend::Lanes::Widest || lanes == SoftBlend::Lanes::Avx2);
#else
    (void)lanes;
    return false;
#endif
}

std::vector<SoftBlend::Lanes> SoftBlend::lanesHere() {
    std::vector<Lanes> here{Lanes::OnePixel};
#if defined(__SSE2__)
    here.push_back(Lanes::Sse2);
#endif
#if defined(BRISEL_SOFTBLEND_AVX2)
    if (haveAvx2) here.push_back(Lanes::Avx2);
#endif
#if defined(BRISEL_SOFTBLEND_NEON)
    here.push_back(Lanes::Neon);
#endif
    return here;
}

void SoftBlend::useLanes(Lanes lanes) {
    const std::vector<Lanes> here = lanesHere();
    lanes_ = std::find(here.begin(), here.end(), lanes) != here.end() ? lanes : Lanes::Widest;
}

void SoftBlend::copy(const Image& image, const PixelRect& source, const PixelRect& target,
                     const Color4B& color, bool blend, const PixelTarget& out, bool additive,
                     SdlBlitter blitter) {
    if (!out.pixels || source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) return;
    if (source.x < 0 || source.y < 0 || source.x + source.w > image.width ||
        source.y + source.h > image.height ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return;
    }
    if (blend && color.a == 0) return;
    const std::int64_t x0 = std::max<std::int64_t>(target.x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(target.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(target.x) + target.w, out.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(target.y) + target.h, out.height);
    if (x0 >= x1 || y0 >= y1) return;

    // Steps through the source as SDL's scaling blitter takes them, counted from the unclipped
    // target so a quad cut by the edge of the output keeps its texels where they were.
    const std::uint64_t stepX = stepFor(source.w, target.w);
    const std::uint64_t stepY = stepFor(source.h, target.h);
    const std::size_t n = std::size_t(x1 - x0);
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    // At its own width a row's texels lie side by side in the image: no gathering.
    const bool ownWidth = source.w == target.w;
    if (!ownWidth) {
        columns_.resize(n);
        for (std::int64_t x = x0; x < x1; ++x) {
            columns_[std::size_t(x - x0)] =
                std::uint32_t((source.x + texelFor(stepX, x - target.x, source.w)) * 4);
        }
        row_.resize(n * 4);
    }
    // SDL blends a tinted or faded copy with its generic blitter whatever its size.
    const bool white = color == Color4B(255, 255, 255, 255);
    const bool unscaled = blitter == SdlBlitter::Unscaled && white;
    std::uint64_t gathered = ~std::uint64_t(0);
    const std::uint8_t* texelRow = nullptr;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint64_t sy = texelFor(stepY, y - target.y, source.h);
        const std::uint8_t* row = image.pixels.data() + (source.y + sy) * rowBytes;
        if (!blend && white && !ownWidth) {
            // Texels replacing what is there (backgrounds): gathered straight into the output,
            // a repeated row copied from the one above.
            std::uint8_t* d = out.pixels + std::size_t(y) * out.pitch + std::size_t(x0) * 4;
            if (sy == gathered && y > y0) {
                std::memcpy(d, d - out.pitch, n * 4);
            } else {
                gather(row, columns_.data(), n, d);
            }
            gathered = sy;
            continue;
        }
        if (ownWidth) {
            texelRow = row + std::size_t(source.x + (x0 - target.x)) * 4;
        } else if (sy != gathered) {  // rows of a grown image repeat
            gather(row, columns_.data(), n, row_.data());
            gathered = sy;
            texelRow = row_.data();
        }
        std::uint8_t* d = out.pixels + std::size_t(y) * out.pitch + std::size_t(x0) * 4;
        if (!blend) {
            if (white) {
                std::memcpy(d, texelRow, n * 4);  // the texels themselves (backgrounds)
            } else {
                blendWholeRow<BlendOp::Replace>(texelRow, d, n, color, lanes_);
            }
            continue;
        }
        if (additive) {
            blendWholeRow<BlendOp::Add>(texelRow, d, n, color, lanes_);
            continue;
        }
        if (unscaled) {
            blendWholeRow<BlendOp::Unscaled>(texelRow, d, n, color, lanes_);
            continue;
        }
        blendWholeRow<BlendOp::Blend>(texelRow, d, n, color, lanes_);
    }
}

bool SoftBlend::premultiply(const Image& image, const PixelRect& source, int w, int h,
                            const Color4B& color, Image& out) {
    if (color.a == 0 || w <= 0 || h <= 0 || source.w <= 0 || source.h <= 0 || source.x < 0 ||
        source.y < 0 || source.x + source.w > image.width || source.y + source.h > image.height ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return false;
    }
    // The generic blend over clear black leaves exactly the texel's half of it.
    out.width = w;
    out.height = h;
    out.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    copy(image, source, PixelRect{0, 0, w, h}, color, true,
         PixelTarget{out.pixels.data(), w, h, w * 4});
    return true;
}

void SoftBlend::blendPremultiplied(const Image& p, int x, int y, const PixelTarget& out) {
    if (!out.pixels || p.width <= 0 || p.height <= 0 ||
        p.pixels.size() < std::size_t(p.width) * p.height * 4) {
        return;
    }
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + p.width, out.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + p.height, out.height);
    if (x0 >= x1 || y0 >= y1) return;
    const std::size_t n = std::size_t(x1 - x0);
    for (std::int64_t row = y0; row < y1; ++row) {
        const std::uint8_t* s =
            p.pixels.data() + std::size_t(row - y) * p.width * 4 + std::size_t(x0 - x) * 4;
        std::uint8_t* d = out.pixels + std::size_t(row) * out.pitch + std::size_t(x0) * 4;
        blendWholeRow<BlendOp::Premultiplied>(s, d, n, Color4B(), lanes_);
    }
}

bool SoftBlend::scale(const Image& image, const PixelRect& source, int w, int h, Image& out) {
    if (source.w <= 0 || source.h <= 0 || w <= 0 || h <= 0 || source.x < 0 || source.y < 0 ||
        source.x + source.w > image.width || source.y + source.h > image.height ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return false;
    }
    const std::uint64_t stepX = stepFor(source.w, w), stepY = stepFor(source.h, h);
    out.width = w;
    out.height = h;
    out.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    columns_.resize(std::size_t(w));
    for (int x = 0; x < w; ++x) {
        columns_[std::size_t(x)] = std::uint32_t((source.x + texelFor(stepX, x, source.w)) * 4);
    }
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    const std::size_t outBytes = std::size_t(w) * 4;
    std::uint64_t previous = ~std::uint64_t(0);
    for (int y = 0; y < h; ++y) {
        const std::uint64_t sy = texelFor(stepY, y, source.h);
        std::uint8_t* d = out.pixels.data() + std::size_t(y) * outBytes;
        if (sy == previous) {  // rows of a grown image repeat
            std::memcpy(d, d - outBytes, outBytes);
            continue;
        }
        previous = sy;
        const std::uint8_t* row = image.pixels.data() + (source.y + sy) * rowBytes;
        gather(row, columns_.data(), std::size_t(w), d);
    }
    return true;
}

bool SoftBlend::fill(const PixelRect& r, const Color4B& color, const PixelTarget& out) {
#if defined(__x86_64__) && defined(__MMX__)
    // SDL blends such a copy with its MMX blitter on x86-64 (BlendOp::CutApart's arithmetic).
    if (!out.pixels || color.a == 0) return true;
    const std::int64_t x0 = std::max<std::int64_t>(r.x, 0), y0 = std::max<std::int64_t>(r.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(r.x) + r.w, out.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(r.y) + r.h, out.height);
    if (x0 >= x1 || y0 >= y1) return true;
    const std::size_t n = std::size_t(x1 - x0);
    row_.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&row_[i * 4], &color, 4);
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint8_t* d = out.pixels + std::size_t(y) * out.pitch + std::size_t(x0) * 4;
        blendWholeRow<BlendOp::CutApart>(row_.data(), d, n, Color4B(), lanes_);
    }
    return true;
#else
    (void)r, (void)color, (void)out;
    return false;
#endif
}

}  // namespace eng
