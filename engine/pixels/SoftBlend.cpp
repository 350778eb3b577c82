#include "engine/pixels/SoftBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/pixels/SoftBlendLanes.h"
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
// others); the same pixels come out of every one.
template <BlendOp op>
void blendWholeRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n, const Color4B& m,
                   SoftBlend::Lanes lanes) {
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

}  // namespace eng

namespace eng {

namespace {

// A numerator divided by a positive divisor as C++ divides (towards zero), kept up to date as
// the numerator grows by a fixed step: an addition and a comparison instead of a division, as
// long as the numerator stays at or above zero (where towards zero is down).
struct Quotient {
    std::int64_t num = 0, q = 0, r = 0;
    static Quotient of(std::int64_t num, std::int64_t divisor) {
        return Quotient{num, num / divisor, num % divisor};
    }
};

class Stepper {
public:
    Stepper(std::int64_t step, std::int64_t divisor) : step_(step) {
        q_ = step / divisor;
        r_ = step % divisor;
        if (r_ < 0) r_ += divisor, --q_;  // rounded down, 0 <= r_ < divisor
    }
    void next(Quotient& x, std::int64_t divisor) const {
        const std::int64_t num = x.num + step_;
        if (x.num < 0 || num < 0) {
            x = Quotient::of(num, divisor);
            return;
        }
        x.num = num;
        x.q += q_;
        x.r += r_;
        if (x.r >= divisor) x.r -= divisor, ++x.q;
    }

private:
    std::int64_t step_, q_, r_;
};

#if defined(BRISEL_SOFTBLEND_AVX2)
// The texels of a run of a turned row, eight pixels a step. A pixel's texel coordinate is its
// numerator (which grows by a fixed step along the row) divided by the triangle's area, rounded
// down, held inside the image. Here the quotient is the numerator times the area's reciprocal in
// doubles, nudged up by 2^-34: the product is off by less than 2^-36 while the quotient stays
// within 2^16, and a quotient that is not whole lies at least 1 / area (over 2^-31) below the
// next whole number, so rounding down gives the exact quotient's floor. Negative numerators
// differ from the exact division (towards zero) only below zero, which the hold makes 0 both
// ways. The caller checks the bounds (`vectorTexelsFit`).
// The texel indices of four pixels `at` steps into the run.
struct TurnedSteps {
    __m256d reciprocal, nudge, zero, lastU, lastV, width, stepU, stepV, startU, startV;
};

__attribute__((target("avx2,fma"))) inline __m128i turnedIndices(const TurnedSteps& k, __m256d at) {
    // Numerators below 2^53: whole numbers, exact in doubles, so the products are too.
    const __m256d nu = _mm256_fmadd_pd(at, k.stepU, k.startU);
    const __m256d nv = _mm256_fmadd_pd(at, k.stepV, k.startV);
    __m256d tu = _mm256_floor_pd(_mm256_fmadd_pd(nu, k.reciprocal, k.nudge));
    __m256d tv = _mm256_floor_pd(_mm256_fmadd_pd(nv, k.reciprocal, k.nudge));
    tu = _mm256_min_pd(_mm256_max_pd(tu, k.zero), k.lastU);
    tv = _mm256_min_pd(_mm256_max_pd(tv, k.zero), k.lastV);
    return _mm256_cvttpd_epi32(_mm256_fmadd_pd(tv, k.width, tu));
}

__attribute__((target("avx2,fma"))) void turnedTexelsAvx2(const Image& image, std::int64_t u0,
                                                          std::int64_t du, std::int64_t v0,
                                                          std::int64_t dv, std::int64_t area,
                                                          std::size_t n, std::uint8_t* row) {
    const TurnedSteps k{_mm256_set1_pd(1.0 / double(area)),
                        _mm256_set1_pd(0x1p-34),
                        _mm256_setzero_pd(),
                        _mm256_set1_pd(double(image.width - 1)),
                        _mm256_set1_pd(double(image.height - 1)),
                        _mm256_set1_pd(double(image.width)),
                        _mm256_set1_pd(double(du)),
                        _mm256_set1_pd(double(dv)),
                        _mm256_set1_pd(double(u0)),
                        _mm256_set1_pd(double(v0))};
    const std::uint8_t* texels = image.pixels.data();
    const __m256d four = _mm256_set1_pd(4.0);
    __m256d at = _mm256_set_pd(3, 2, 1, 0);
    for (std::size_t i = 0; i < n; i += 8) {
        const __m128i lo = turnedIndices(k, at);
        at = _mm256_add_pd(at, four);
        const __m128i hi = turnedIndices(k, at);
        at = _mm256_add_pd(at, four);
        // Loaded one by one: the gather instruction was slower on the machines measured. The
        // lanes past the end of the run (held inside the image) are not stored.
        alignas(32) int index[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_set_m128i(hi, lo));
        const std::size_t count = std::min<std::size_t>(8, n - i);
        for (std::size_t j = 0; j < count; ++j) {
            std::memcpy(row + (i + j) * 4, texels + std::size_t(index[j]) * 4, 4);
        }
    }
}

// Whether turnedTexelsAvx2 picks a triangle's texels exactly: its doubled area below 2^31 and
// its texel coordinates within 2^16 (every pixel's quotient lies between its corners').
inline bool vectorTexelsFit(std::int64_t area, const std::int64_t su[3], const std::int64_t sv[3]) {
    constexpr std::int64_t kMost = std::int64_t(1) << 16;
    if (area >= (std::int64_t(1) << 31)) return false;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(su[k]) >= kMost || std::abs(sv[k]) >= kMost) return false;
    }
    return true;
}
#endif

// The texels of a run of a turned row by exact division: the first pixel's quotients divided,
// the others' stepped (Stepper), held inside the image.
void turnedTexelsStepped(const Image& image, std::int64_t nu, const Stepper& stepU, std::int64_t nv,
                         const Stepper& stepV, std::int64_t area, std::size_t n,
                         std::uint8_t* row) {
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    Quotient u = Quotient::of(nu, area);
    Quotient v = Quotient::of(nv, area);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            stepU.next(u, area);
            stepV.next(v, area);
        }
        const std::int64_t tu = std::clamp<std::int64_t>(u.q, 0, image.width - 1);
        const std::int64_t tv = std::clamp<std::int64_t>(v.q, 0, image.height - 1);
        std::memcpy(row + i * 4,
                    image.pixels.data() + std::size_t(tv) * rowBytes + std::size_t(tu) * 4, 4);
    }
}

// Division rounded down and up, for a positive divisor.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

// Narrows [lo, hi] to the pixels x of a row whose doubled centre 2x + 1 passes an edge:
// ex * (2x + 1) + c >= 0. False when no pixel of the row does.
inline bool narrowRun(std::int64_t ex, std::int64_t c, std::int64_t& lo, std::int64_t& hi) {
    if (ex == 0) return c >= 0;
    if (ex > 0) {
        lo = std::max(lo, ceilDiv(ceilDiv(-c, ex) - 1, 2));
    } else {
        hi = std::min(hi, floorDiv(floorDiv(c, -ex) - 1, 2));
    }
    return true;
}

}  // namespace

void SoftBlend::turnedCopy(const Image& image, const float corners[8], const float texels[8],
                           const Color4B& color, const PixelTarget& out) {
    if (!out.pixels || color.a == 0 || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return;
    }
    // As SDL's software renderer takes a quad's two triangles: corners and texel coordinates cut
    // to whole numbers, coverage of pixel centres with the top-left rule, the texel at each
    // centre by the triangle's barycentric weights, rounded down.
    std::int64_t px[4], py[4], tu[4], tv[4];
    for (int i = 0; i < 4; ++i) {
        for (float v : {corners[2 * i], corners[2 * i + 1], texels[2 * i], texels[2 * i + 1]}) {
            if (!std::isfinite(v) || std::fabs(v) > float(1 << 24)) return;
        }
        px[i] = std::int64_t(corners[2 * i]);
        py[i] = std::int64_t(corners[2 * i + 1]);
        tu[i] = std::int64_t(texels[2 * i]);
        tv[i] = std::int64_t(texels[2 * i + 1]);
    }
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : triangles) {
        int a = tri[0], b = tri[1], c = tri[2];
        // Doubled coordinates: pixel centres at odd numbers, so every test stays in integers.
        std::int64_t ax = 2 * px[a], ay = 2 * py[a], bx = 2 * px[b], by = 2 * py[b];
        std::int64_t cx = 2 * px[c], cy = 2 * py[c];
        std::int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (area == 0) continue;
        if (area < 0) {
            std::swap(b, c);
            std::swap(bx, cx);
            std::swap(by, cy);
            area = -area;
        }
        const std::int64_t vx[3] = {ax, bx, cx}, vy[3] = {ay, by, cy};
        const std::int64_t su[3] = {tu[a], tu[b], tu[c]}, sv[3] = {tv[a], tv[b], tv[c]};
        // Edge k runs from vertex k+1 to vertex k+2; its function is the weight of vertex k.
        std::int64_t ex[3], ey[3], e0[3], bias[3];
        for (int k = 0; k < 3; ++k) {
            const int p = (k + 1) % 3, q = (k + 2) % 3;
            const std::int64_t dx = vx[q] - vx[p], dy = vy[q] - vy[p];
            // E(x, y) = dx * (y - py) - dy * (x - px): positive inside.
            ex[k] = -dy;
            ey[k] = dx;
            e0[k] = -dx * vy[p] + dy * vx[p];
            const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
            bias[k] = topLeft ? 0 : -1;
        }
        std::int64_t minX = std::min({px[a], px[b], px[c]}), maxX = std::max({px[a], px[b], px[c]});
        std::int64_t minY = std::min({py[a], py[b], py[c]}), maxY = std::max({py[a], py[b], py[c]});
        minX = std::max<std::int64_t>(minX, 0), minY = std::max<std::int64_t>(minY, 0);
        maxX = std::min<std::int64_t>(maxX, out.width - 1);
        maxY = std::min<std::int64_t>(maxY, out.height - 1);
        if (minX > maxX || minY > maxY) continue;
        row_.resize(std::size_t(maxX - minX + 1) * 4);
        // The texel coordinates' numerators grow by a fixed step from pixel to pixel along a
        // row; their quotients by the area follow it without a division per pixel (exact while
        // the numerators are not negative, where dividing rounds down; elsewhere divided).
        const std::int64_t du = 2 * (ex[0] * su[0] + ex[1] * su[1] + ex[2] * su[2]);
        const std::int64_t dv = 2 * (ex[0] * sv[0] + ex[1] * sv[1] + ex[2] * sv[2]);
        const Stepper stepU(du, area), stepV(dv, area);
#if defined(BRISEL_SOFTBLEND_AVX2)
        // Only x86-64 has a vector texel picker; elsewhere every row takes the stepped one.
        const bool vector = haveVectorTexels &&
                            (lanes_ == Lanes::Widest || lanes_ == Lanes::Avx2) &&
                            vectorTexelsFit(area, su, sv);
#endif
        for (std::int64_t y = minY; y <= maxY; ++y) {
            const std::int64_t cyy = 2 * y + 1;
            // The run of pixels whose centres pass all three edges (a triangle meets a row in
            // one run), worked out from the edge functions instead of tried pixel by pixel.
            std::int64_t lo = minX, hi = maxX;
            bool any = true;
            for (int k = 0; k < 3 && any; ++k) {
                any = narrowRun(ex[k], ey[k] * cyy + e0[k] + bias[k], lo, hi);
            }
            if (!any || lo > hi) continue;
            const std::int64_t start = lo;
            const std::int64_t cxx = 2 * start + 1;
            std::int64_t w[3];
            for (int k = 0; k < 3; ++k) w[k] = ex[k] * cxx + ey[k] * cyy + e0[k];
            const std::int64_t nu = w[0] * su[0] + w[1] * su[1] + w[2] * su[2];
            const std::int64_t nv = w[0] * sv[0] + w[1] * sv[1] + w[2] * sv[2];
            const std::size_t n = std::size_t(hi - lo + 1);
            bool picked = false;
#if defined(BRISEL_SOFTBLEND_AVX2)
            if (vector) {
                turnedTexelsAvx2(image, nu, du, nv, dv, area, n, row_.data());
                picked = true;
            }
#endif
            if (!picked) turnedTexelsStepped(image, nu, stepU, nv, stepV, area, n, row_.data());
            std::uint8_t* dst = out.pixels + std::size_t(y) * out.pitch + std::size_t(start) * 4;
            blendWholeRow<BlendOp::Blend>(row_.data(), dst, n, color, lanes_);
        }
    }
}

}  // namespace eng
