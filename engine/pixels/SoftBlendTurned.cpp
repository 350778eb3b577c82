// Turned quads, as SDL's software renderer draws their triangles. Its rasteriser costs far more
// per pixel than our copies (two 64-bit divisions and a call per pixel), and the effects of a
// clear turn dozens of shards a frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/pixels/SoftBlend.h"
#include "engine/pixels/SoftBlendRows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BRISEL_SOFTBLEND_AVX2 1
#endif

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

// SDL's renderer hands its rasteriser each triangle's texel coordinates with the largest of the
// three cut by one on each axis where they differ (so that interpolating never reaches past the
// last texel): every pixel of the triangle picks its texel between those.
void lowerLargest(std::int64_t s[3]) {
    const std::int64_t lo = std::min({s[0], s[1], s[2]}), hi = std::max({s[0], s[1], s[2]});
    if (hi == lo) return;
    for (int k = 0; k < 3; ++k) {
        if (s[k] == hi) --s[k];
    }
}

// One triangle, corners in whole output pixels and whole texel coordinates at them, as SDL's
// rasteriser draws it: coverage of pixel centres with the top-left rule, the texel at each
// centre by the triangle's barycentric weights, rounded towards zero, blended by `op`.
void drawTriangle(const Image& image, const std::int64_t px[3], const std::int64_t py[3],
                  const std::int64_t tu[3], const std::int64_t tv[3], const Color4B& color,
                  BlendOp op, SoftBlend::Lanes lanes, std::vector<std::uint8_t>& row,
                  const PixelTarget& out) {
    int a = 0, b = 1, c = 2;
    // Doubled coordinates: pixel centres at odd numbers, so every test stays in integers.
    std::int64_t ax = 2 * px[a], ay = 2 * py[a], bx = 2 * px[b], by = 2 * py[b];
    std::int64_t cx = 2 * px[c], cy = 2 * py[c];
    std::int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        std::swap(bx, cx);
        std::swap(by, cy);
        area = -area;
    }
    const std::int64_t vx[3] = {ax, bx, cx}, vy[3] = {ay, by, cy};
    std::int64_t su[3] = {tu[a], tu[b], tu[c]}, sv[3] = {tv[a], tv[b], tv[c]};
    lowerLargest(su);
    lowerLargest(sv);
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
    std::int64_t minX = std::min({px[0], px[1], px[2]}), maxX = std::max({px[0], px[1], px[2]});
    std::int64_t minY = std::min({py[0], py[1], py[2]}), maxY = std::max({py[0], py[1], py[2]});
    minX = std::max<std::int64_t>(minX, 0), minY = std::max<std::int64_t>(minY, 0);
    maxX = std::min<std::int64_t>(maxX, out.width - 1);
    maxY = std::min<std::int64_t>(maxY, out.height - 1);
    if (minX > maxX || minY > maxY) return;
    row.resize(std::size_t(maxX - minX + 1) * 4);
    // The texel coordinates' numerators grow by a fixed step from pixel to pixel along a row;
    // their quotients by the area follow it without a division per pixel (exact while the
    // numerators are not negative, where dividing rounds down; elsewhere divided).
    const std::int64_t du = 2 * (ex[0] * su[0] + ex[1] * su[1] + ex[2] * su[2]);
    const std::int64_t dv = 2 * (ex[0] * sv[0] + ex[1] * sv[1] + ex[2] * sv[2]);
    const Stepper stepU(du, area), stepV(dv, area);
#if defined(BRISEL_SOFTBLEND_AVX2)
    // Only x86-64 has a vector texel picker; elsewhere every row takes the stepped one.
    const bool vector = vectorTexelsHere(lanes) && vectorTexelsFit(area, su, sv);
#endif
    const bool copied = op == BlendOp::Replace && color == Color4B(255, 255, 255, 255);
    for (std::int64_t y = minY; y <= maxY; ++y) {
        const std::int64_t cyy = 2 * y + 1;
        // The run of pixels whose centres pass all three edges (a triangle meets a row in one
        // run), worked out from the edge functions instead of tried pixel by pixel.
        std::int64_t lo = minX, hi = maxX;
        bool any = true;
        for (int k = 0; k < 3 && any; ++k) {
            any = narrowRun(ex[k], ey[k] * cyy + e0[k] + bias[k], lo, hi);
        }
        if (!any || lo > hi) continue;
        const std::int64_t cxx = 2 * lo + 1;
        std::int64_t w[3];
        for (int k = 0; k < 3; ++k) w[k] = ex[k] * cxx + ey[k] * cyy + e0[k];
        const std::int64_t nu = w[0] * su[0] + w[1] * su[1] + w[2] * su[2];
        const std::int64_t nv = w[0] * sv[0] + w[1] * sv[1] + w[2] * sv[2];
        const std::size_t n = std::size_t(hi - lo + 1);
        std::uint8_t* dst = out.pixels + std::size_t(y) * out.pitch + std::size_t(lo) * 4;
        // Opaque texels copied as they are go straight to the output.
        std::uint8_t* texels = copied ? dst : row.data();
        bool picked = false;
#if defined(BRISEL_SOFTBLEND_AVX2)
        if (vector) {
            turnedTexelsAvx2(image, nu, du, nv, dv, area, n, texels);
            picked = true;
        }
#endif
        if (!picked) turnedTexelsStepped(image, nu, stepU, nv, stepV, area, n, texels);
        if (!copied) blendRowWith(op, row.data(), dst, n, color, lanes);
    }
}

BlendOp opFor(SoftBlend::Mode mode) {
    switch (mode) {
        case SoftBlend::Mode::Replace:
            return BlendOp::Replace;
        case SoftBlend::Mode::Add:
            return BlendOp::Add;
        case SoftBlend::Mode::Blend:
            break;
    }
    return BlendOp::Blend;
}

}  // namespace

void SoftBlend::triangles(const Image& image, const Corner* corners, std::size_t cornerCount,
                          const int* indices, std::size_t indexCount, const Color4B& color,
                          Mode mode, const PixelTarget& out) {
    if (!out.pixels || !corners || !indices || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return;
    }
    // Replacing writes even clear texels; blending or adding them leaves what is there.
    if (mode != Mode::Replace && color.a == 0) return;
    const BlendOp op = opFor(mode);
    for (std::size_t i = 0; i + 3 <= indexCount; i += 3) {
        // As SDL's software renderer takes a triangle: corners and texel coordinates cut to
        // whole numbers.
        std::int64_t px[3], py[3], tu[3], tv[3];
        bool usable = true;
        for (int k = 0; k < 3 && usable; ++k) {
            const int at = indices[i + std::size_t(k)];
            if (at < 0 || std::size_t(at) >= cornerCount) {
                usable = false;
                break;
            }
            const Corner& c = corners[at];
            for (float v : {c.x, c.y, c.u, c.v}) {
                if (!std::isfinite(v) || std::fabs(v) > float(1 << 24)) usable = false;
            }
            px[k] = std::int64_t(c.x);
            py[k] = std::int64_t(c.y);
            tu[k] = std::int64_t(c.u);
            tv[k] = std::int64_t(c.v);
        }
        if (usable) drawTriangle(image, px, py, tu, tv, color, op, lanes_, row_, out);
    }
}

void SoftBlend::turnedCopy(const Image& image, const float corners[8], const float texels[8],
                           const Color4B& color, const PixelTarget& out) {
    Corner quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = Corner{corners[2 * i], corners[2 * i + 1], texels[2 * i], texels[2 * i + 1]};
    }
    const int two[6] = {0, 1, 2, 0, 2, 3};
    triangles(image, quad, 4, two, 6, color, Mode::Blend, out);
}

}  // namespace eng
