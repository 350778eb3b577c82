#pragma once
// The lane operations of SoftBlendLanes.h for ARM's NEON (every arm64 processor, and 32-bit ARM
// built with it, as Android's armeabi-v7a is): eight pixels a group, their channels pulled apart
// by the interleaving loads into one register a channel, so a pixel's alpha is its own register
// and the channel masks are whole registers. Read only by SoftBlend.cpp.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace eng::lanes {

struct Neon {
    static constexpr std::size_t pixels = 8;
    using Bytes = uint8x8x4_t;
    struct Wide {
        uint16x8_t c[4];  // red, green, blue, alpha of the eight pixels
    };

    static Bytes load(const std::uint8_t* p) { return vld4_u8(p); }
    static void store(std::uint8_t* p, const Bytes& b) { vst4_u8(p, b); }
    static Bytes loadFirst(const std::uint8_t* p, std::size_t n) {
        std::uint8_t buffer[32] = {};
        std::memcpy(buffer, p, n * 4);
        return vld4_u8(buffer);
    }
    static void storeFirst(std::uint8_t* p, std::size_t n, const Bytes& b) {
        std::uint8_t buffer[32];
        vst4_u8(buffer, b);
        std::memcpy(p, buffer, n * 4);
    }

    static bool alphaAll(const Bytes& b, std::uint8_t v) {
        const uint8x8_t same = vceq_u8(b.val[3], vdup_n_u8(v));
        return vget_lane_u64(vreinterpret_u64_u8(same), 0) == ~std::uint64_t(0);
    }
    static Wide widen(const Bytes& b) {
        return {{vmovl_u8(b.val[0]), vmovl_u8(b.val[1]), vmovl_u8(b.val[2]), vmovl_u8(b.val[3])}};
    }
    static Bytes narrow(const Wide& w) {
        return {{vqmovn_u16(w.c[0]), vqmovn_u16(w.c[1]), vqmovn_u16(w.c[2]), vqmovn_u16(w.c[3])}};
    }

    static Wide channels(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t a) {
        return {{vdupq_n_u16(r), vdupq_n_u16(g), vdupq_n_u16(b), vdupq_n_u16(a)}};
    }
    static Wide all(std::uint16_t v) { return channels(v, v, v, v); }
    static Wide alphaLanes() { return channels(0, 0, 0, 0xFFFF); }
    static Wide alphaOf(const Wide& w) { return {{w.c[3], w.c[3], w.c[3], w.c[3]}}; }

    template <class F>
    static Wide each(const Wide& x, const Wide& y, F f) {
        return {{f(x.c[0], y.c[0]), f(x.c[1], y.c[1]), f(x.c[2], y.c[2]), f(x.c[3], y.c[3])}};
    }
    static Wide add(const Wide& x, const Wide& y) {
        return each(x, y, [](uint16x8_t a, uint16x8_t b) { return vaddq_u16(a, b); });
    }
    static Wide sub(const Wide& x, const Wide& y) {
        return each(x, y, [](uint16x8_t a, uint16x8_t b) { return vsubq_u16(a, b); });
    }
    static Wide mul(const Wide& x, const Wide& y) {
        return each(x, y, [](uint16x8_t a, uint16x8_t b) { return vmulq_u16(a, b); });
    }
    static Wide min(const Wide& x, const Wide& y) {
        return each(x, y, [](uint16x8_t a, uint16x8_t b) { return vminq_u16(a, b); });
    }
    static Wide equal(const Wide& x, const Wide& y) {
        return each(x, y, [](uint16x8_t a, uint16x8_t b) { return vceqq_u16(a, b); });
    }
    // (x + (x >> 8) + 1) >> 8, which stays below 2^16 for products of two bytes.
    static uint16x8_t div255(uint16x8_t x) {
        return vshrq_n_u16(vaddq_u16(vaddq_u16(x, vshrq_n_u16(x, 8)), vdupq_n_u16(1)), 8);
    }
    static Wide div255(const Wide& x) {
        return each(x, x, [](uint16x8_t a, uint16x8_t) { return div255(a); });
    }
    static Wide shiftRight8(const Wide& x) {
        return each(x, x, [](uint16x8_t a, uint16x8_t) { return vshrq_n_u16(a, 8); });
    }
    static Wide select(const Wide& mask, const Wide& yes, const Wide& no) {
        return {{vbslq_u16(mask.c[0], yes.c[0], no.c[0]), vbslq_u16(mask.c[1], yes.c[1], no.c[1]),
                 vbslq_u16(mask.c[2], yes.c[2], no.c[2]), vbslq_u16(mask.c[3], yes.c[3], no.c[3])}};
    }
};

}  // namespace eng::lanes
