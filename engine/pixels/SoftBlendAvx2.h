/*
 * Gives blends written in the shared vocabulary 256-bit registers to run on. A group is loaded as
 * bytes, widened, worked on as a pair of 16-bit registers, then narrowed and stored, while a
 * partial group goes through loadFirst and storeFirst. Masks from equal or alphaLanes feed select.
 * No state is kept, and sums, differences and products wrap at 16 bits, so the blend itself must
 * keep its values in range.
 */
#pragma once
// The lane operations of SoftBlendLanes.h for AVX2 (picked when the program runs, on processors
// that have it): eight pixels a group, their channels widened into two registers of sixteen.
// Unpacking and packing work within each 128-bit half, so the pixels come back in their order.
// Every function carries BRISEL_AVX2, the instructions it may use. Read only by SoftBlend.cpp.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#define BRISEL_AVX2 __attribute__((target("avx2")))

namespace eng::lanes {

struct Avx2 {
    static constexpr std::size_t pixels = 8;
    using Bytes = __m256i;
    // Because unpacking stays within each 128-bit half, lo holds pixels 0, 1, 4, 5 and hi holds 2,
    // 3, 6, 7. Only narrow restores memory order.
    struct Wide {
        __m256i lo, hi;
    };

    BRISEL_AVX2 static Bytes load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    BRISEL_AVX2 static void store(std::uint8_t* p, Bytes b) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), b);
    }
    // The first n of eight 32-bit lanes.
    BRISEL_AVX2 static __m256i firstLanes(std::size_t n) {
        // Lane i is set when n > i, and the list runs from the highest lane down: n = 3 sets lanes
        // 0, 1 and 2, n = 0 sets none.
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(n)),
                                  _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }
    BRISEL_AVX2 static Bytes loadFirst(const std::uint8_t* p, std::size_t n) {
        // Lanes outside the mask read as zero without their memory being touched, so p needs only
        // n readable pixels.
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), firstLanes(n));
    }
    BRISEL_AVX2 static void storeFirst(std::uint8_t* p, std::size_t n, Bytes b) {
        // Bytes past the first n pixels keep what they held.
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), firstLanes(n), b);
    }

    BRISEL_AVX2 static bool alphaAll(Bytes b, std::uint8_t v) {
        const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
        // Shifted as unsigned, since a v of 128 or more would not fit a signed int after the
        // shift.
        const __m256i want = _mm256_set1_epi32(int(std::uint32_t(v) << 24));
        // The mask has one bit a byte, so all 32 set reads as the int -1.
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(b, alphaMask), want)) == -1;
    }
    BRISEL_AVX2 static Wide widen(Bytes b) {
        const __m256i zero = _mm256_setzero_si256();
        return {_mm256_unpacklo_epi8(b, zero), _mm256_unpackhi_epi8(b, zero)};
    }
    // Packing reads each channel as signed and saturates: 300 becomes 255, but 0x8000 and above
    // become 0.
    BRISEL_AVX2 static Bytes narrow(const Wide& w) { return _mm256_packus_epi16(w.lo, w.hi); }

    BRISEL_AVX2 static Wide channels(std::uint16_t r, std::uint16_t g, std::uint16_t b,
                                     std::uint16_t a) {
        // Arguments run from the highest lane down, so r lands in the lowest, as in memory.
        const __m256i v = _mm256_set_epi16(
            short(a), short(b), short(g), short(r), short(a), short(b), short(g), short(r),
            short(a), short(b), short(g), short(r), short(a), short(b), short(g), short(r));
        return {v, v};
    }
    BRISEL_AVX2 static Wide all(std::uint16_t v) {
        const __m256i x = _mm256_set1_epi16(short(v));
        return {x, x};
    }
    BRISEL_AVX2 static Wide alphaLanes() { return channels(0, 0, 0, 0xFFFF); }
    BRISEL_AVX2 static __m256i alphaOf(__m256i x) {
        // Each half holds two pixels: the first shuffle spreads word 3 over the lower one, the
        // second word 7 over the upper.
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)),
                                      _MM_SHUFFLE(3, 3, 3, 3));
    }
    BRISEL_AVX2 static Wide alphaOf(const Wide& w) { return {alphaOf(w.lo), alphaOf(w.hi)}; }

    BRISEL_AVX2 static Wide add(const Wide& x, const Wide& y) {
        return {_mm256_add_epi16(x.lo, y.lo), _mm256_add_epi16(x.hi, y.hi)};
    }
    BRISEL_AVX2 static Wide sub(const Wide& x, const Wide& y) {
        return {_mm256_sub_epi16(x.lo, y.lo), _mm256_sub_epi16(x.hi, y.hi)};
    }
    BRISEL_AVX2 static Wide mul(const Wide& x, const Wide& y) {
        return {_mm256_mullo_epi16(x.lo, y.lo), _mm256_mullo_epi16(x.hi, y.hi)};
    }
    BRISEL_AVX2 static Wide min(const Wide& x, const Wide& y) {
        return {_mm256_min_epu16(x.lo, y.lo), _mm256_min_epu16(x.hi, y.hi)};
    }
    BRISEL_AVX2 static Wide equal(const Wide& x, const Wide& y) {
        return {_mm256_cmpeq_epi16(x.lo, y.lo), _mm256_cmpeq_epi16(x.hi, y.hi)};
    }
    // (x * 0x8081) >> 23.
    BRISEL_AVX2 static __m256i div255(__m256i x) {
        // The high half of the product is already a shift by 16, leaving 7: 65025 gives 32640,
        // then 255, while 65024 gives 32639, then 254.
        return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
    }
    BRISEL_AVX2 static Wide div255(const Wide& x) { return {div255(x.lo), div255(x.hi)}; }
    BRISEL_AVX2 static Wide shiftRight8(const Wide& x) {
        return {_mm256_srli_epi16(x.lo, 8), _mm256_srli_epi16(x.hi, 8)};
    }
    BRISEL_AVX2 static Wide select(const Wide& mask, const Wide& yes, const Wide& no) {
        // The choice is made by each byte's top bit, so a mask channel must be all ones or all
        // zeros.
        return {_mm256_blendv_epi8(no.lo, yes.lo, mask.lo),
                _mm256_blendv_epi8(no.hi, yes.hi, mask.hi)};
    }
};

}  // namespace eng::lanes
