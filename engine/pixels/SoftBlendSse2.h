#pragma once
// The lane operations of SoftBlendLanes.h for SSE2 (every x86-64 processor): four pixels a
// group, their sixteen channels widened into two registers of eight. Read only by SoftBlend.cpp.

#include <emmintrin.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace eng::lanes {

namespace sse2 {

#if defined(__wasm_simd128__)
// Compiled to WebAssembly, the interleave with zero is a general shuffle and the high half of a
// 16-bit product two widening products and a shuffle: its own widening instead, and
// (x + 1 + (x >> 8)) >> 8, the same quotient for every x below 65535.
inline __m128i widenLow(__m128i b) {
    return wasm_u16x8_extend_low_u8x16(b);
}
inline __m128i widenHigh(__m128i b) {
    return wasm_u16x8_extend_high_u8x16(b);
}
inline __m128i div255(__m128i x) {
    const __m128i up = _mm_add_epi16(x, _mm_add_epi16(_mm_srli_epi16(x, 8), _mm_set1_epi16(1)));
    return _mm_srli_epi16(up, 8);
}
#else
inline __m128i widenLow(__m128i b) {
    return _mm_unpacklo_epi8(b, _mm_setzero_si128());
}
inline __m128i widenHigh(__m128i b) {
    return _mm_unpackhi_epi8(b, _mm_setzero_si128());
}
// (x * 0x8081) >> 23.
inline __m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
}
#endif

}  // namespace sse2

struct Sse2 {
    static constexpr std::size_t pixels = 4;
    using Bytes = __m128i;
    struct Wide {
        __m128i lo, hi;  // pixels 0 and 1, pixels 2 and 3
    };

    static Bytes load(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void store(std::uint8_t* p, Bytes b) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), b);
    }
    static Bytes loadFirst(const std::uint8_t* p, std::size_t n) {
        alignas(16) std::uint8_t buffer[16] = {};
        std::memcpy(buffer, p, n * 4);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(buffer));
    }
    static void storeFirst(std::uint8_t* p, std::size_t n, Bytes b) {
        alignas(16) std::uint8_t buffer[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(buffer), b);
        std::memcpy(p, buffer, n * 4);
    }

    static bool alphaAll(Bytes b, std::uint8_t v) {
        const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
        const __m128i want = _mm_set1_epi32(int(std::uint32_t(v) << 24));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(b, alphaMask), want)) == 0xFFFF;
    }
    static Wide widen(Bytes b) { return {sse2::widenLow(b), sse2::widenHigh(b)}; }
    static Bytes narrow(const Wide& w) { return _mm_packus_epi16(w.lo, w.hi); }

    static Wide channels(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t a) {
        const __m128i v = _mm_set_epi16(short(a), short(b), short(g), short(r), short(a), short(b),
                                        short(g), short(r));
        return {v, v};
    }
    static Wide all(std::uint16_t v) {
        const __m128i x = _mm_set1_epi16(short(v));
        return {x, x};
    }
    static Wide alphaLanes() { return channels(0, 0, 0, 0xFFFF); }
    static __m128i alphaOf(__m128i x) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)),
                                   _MM_SHUFFLE(3, 3, 3, 3));
    }
    static Wide alphaOf(const Wide& w) { return {alphaOf(w.lo), alphaOf(w.hi)}; }

    static Wide add(const Wide& x, const Wide& y) {
        return {_mm_add_epi16(x.lo, y.lo), _mm_add_epi16(x.hi, y.hi)};
    }
    static Wide sub(const Wide& x, const Wide& y) {
        return {_mm_sub_epi16(x.lo, y.lo), _mm_sub_epi16(x.hi, y.hi)};
    }
    static Wide mul(const Wide& x, const Wide& y) {
        return {_mm_mullo_epi16(x.lo, y.lo), _mm_mullo_epi16(x.hi, y.hi)};
    }
    // Signed, which is the same for channels below 2^15 (all that are compared here).
    static Wide min(const Wide& x, const Wide& y) {
        return {_mm_min_epi16(x.lo, y.lo), _mm_min_epi16(x.hi, y.hi)};
    }
    static Wide equal(const Wide& x, const Wide& y) {
        return {_mm_cmpeq_epi16(x.lo, y.lo), _mm_cmpeq_epi16(x.hi, y.hi)};
    }
    static Wide div255(const Wide& x) { return {sse2::div255(x.lo), sse2::div255(x.hi)}; }
    static Wide shiftRight8(const Wide& x) {
        return {_mm_srli_epi16(x.lo, 8), _mm_srli_epi16(x.hi, 8)};
    }
    static __m128i select(__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    }
    static Wide select(const Wide& mask, const Wide& yes, const Wide& no) {
        return {select(mask.lo, yes.lo, no.lo), select(mask.hi, yes.hi, no.hi)};
    }
};

}  // namespace eng::lanes
