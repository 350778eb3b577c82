#pragma once
// The small vocabulary the blends of SoftBlendKernel.inl are written in, and its narrowest
// width: one pixel at a time in plain C++. SoftBlendSse2.h, SoftBlendAvx2.h and SoftBlendNeon.h
// give the same operations over more pixels at once; a width is a struct of static functions:
//
//   pixels                   how many pixels a group holds
//   Bytes                    a group of RGBA pixels as they lie in memory, a byte a channel
//   Wide                     a group's channels widened to 16 bits, in the width's own order
//   load(p), store(p, b)     a whole group from or to memory
//   loadFirst(p, n), storeFirst(p, n, b)
//                            the first n pixels of a group (n below `pixels`); loaded, the
//                            others are clear black
//   alphaAll(b, v)           whether every pixel's alpha in the group is v
//   widen(b), narrow(w)      bytes to 16-bit channels and back (every channel below 256)
//   channels(r, g, b, a)     these four channel values in every pixel; all(v) v in every channel
//   alphaLanes()             all bits set in the alpha channels, none in the others
//   alphaOf(w)               each channel takes its pixel's alpha
//   add, sub, mul, min       per channel, 16 bits (mul keeps the low half of the product)
//   div255(x)                x / 255 rounded down, exact for x up to 255 * 255 (a product of
//                            two bytes)
//   shiftRight8(x)           x / 256 rounded down
//   equal(x, y)              all bits set where x == y
//   select(mask, yes, no)    yes where the mask's bits are set, no elsewhere
//
// Read only by SoftBlend.cpp and the other widths' headers.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace eng {

// What a row's texels do to the output (the kernels of SoftBlendKernel.inl).
enum class BlendOp {
    Blend,          // modulated, premultiplied and blended over what is there (SDL's generic)
    Add,            // modulated and added (SDL's additive)
    Unscaled,       // unmodulated, as SDL blends a copy at its own size
    CutApart,       // unmodulated, as SDL's x86 blitter blends a copy at its own size
    Premultiplied,  // a texel made by premultiply() over what is there
    Replace,        // modulated, replacing what is there
};

namespace lanes {

// One pixel a group.
struct OnePixel {
    static constexpr std::size_t pixels = 1;
    struct Bytes {
        std::uint8_t c[4];
    };
    struct Wide {
        std::uint16_t c[4];
    };

    static Bytes load(const std::uint8_t* p) {
        Bytes b;
        std::memcpy(b.c, p, 4);
        return b;
    }
    static void store(std::uint8_t* p, const Bytes& b) { std::memcpy(p, b.c, 4); }
    // Never called: a row has no pixels left over after whole groups of one.
    static Bytes loadFirst(const std::uint8_t*, std::size_t) { return Bytes{}; }
    static void storeFirst(std::uint8_t*, std::size_t, const Bytes&) {}

    static bool alphaAll(const Bytes& b, std::uint8_t v) { return b.c[3] == v; }
    static Wide widen(const Bytes& b) { return {{b.c[0], b.c[1], b.c[2], b.c[3]}}; }
    static Bytes narrow(const Wide& w) {
        return {{std::uint8_t(w.c[0]), std::uint8_t(w.c[1]), std::uint8_t(w.c[2]),
                 std::uint8_t(w.c[3])}};
    }

    static Wide channels(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t a) {
        return {{r, g, b, a}};
    }
    static Wide all(std::uint16_t v) { return {{v, v, v, v}}; }
    static Wide alphaLanes() { return {{0, 0, 0, 0xFFFF}}; }
    static Wide alphaOf(const Wide& w) { return all(w.c[3]); }

    template <class F>
    static Wide each(const Wide& x, const Wide& y, F f) {
        Wide out;
        for (int k = 0; k < 4; ++k) out.c[k] = std::uint16_t(f(x.c[k], y.c[k]));
        return out;
    }
    static Wide add(const Wide& x, const Wide& y) {
        return each(x, y, [](unsigned a, unsigned b) { return a + b; });
    }
    static Wide sub(const Wide& x, const Wide& y) {
        return each(x, y, [](unsigned a, unsigned b) { return a - b; });
    }
    static Wide mul(const Wide& x, const Wide& y) {
        return each(x, y, [](unsigned a, unsigned b) { return a * b; });
    }
    static Wide min(const Wide& x, const Wide& y) {
        return each(x, y, [](unsigned a, unsigned b) { return a < b ? a : b; });
    }
    static Wide equal(const Wide& x, const Wide& y) {
        return each(x, y, [](unsigned a, unsigned b) { return a == b ? 0xFFFFu : 0u; });
    }
    static Wide div255(const Wide& x) {
        return each(x, x, [](unsigned a, unsigned) { return (a * 0x8081u) >> 23; });
    }
    static Wide shiftRight8(const Wide& x) {
        return each(x, x, [](unsigned a, unsigned) { return a >> 8; });
    }
    static Wide select(const Wide& mask, const Wide& yes, const Wide& no) {
        Wide out;
        for (int k = 0; k < 4; ++k) {
            out.c[k] = std::uint16_t((mask.c[k] & yes.c[k]) | (~mask.c[k] & no.c[k]));
        }
        return out;
    }
};

}  // namespace lanes
}  // namespace eng
