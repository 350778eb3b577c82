#pragma once
// The blending kernels of SoftBlend.cpp for ARM's NEON (every arm64 processor, and 32-bit ARM
// built with it, as Android's armeabi-v7a is): sixteen pixels a step, their channels pulled apart
// by the interleaving loads, the same arithmetic as the one-channel-at-a-time loops there, so the
// same pixels. Each returns how many pixels it did (a multiple of sixteen); the caller's loop
// does the rest. Included by SoftBlend.cpp only.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"

namespace eng::neon {

// x / 255 rounded down, exact for 0 <= x <= 255 * 255, as the scalar div255, narrowed to bytes.
inline uint8x8_t div255(uint16x8_t x) {
    return vshrn_n_u16(vaddq_u16(vaddq_u16(x, vshrq_n_u16(x, 8)), vdupq_n_u16(1)), 8);
}

inline uint8x16_t div255(uint16x8_t lo, uint16x8_t hi) {
    return vcombine_u8(div255(lo), div255(hi));
}

// div255(a * b) for sixteen pairs of bytes.
inline uint8x16_t times(uint8x16_t a, uint8x16_t b) {
    return div255(vmull_u8(vget_low_u8(a), vget_low_u8(b)),
                  vmull_u8(vget_high_u8(a), vget_high_u8(b)));
}

// (a * b + c * d) >> 8 for sixteen sets of bytes (below 2^16 when b + d is at most 255).
inline uint8x16_t sumIn256ths(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
    return vcombine_u8(
        vshrn_n_u16(
            vmlal_u8(vmull_u8(vget_low_u8(a), vget_low_u8(b)), vget_low_u8(c), vget_low_u8(d)), 8),
        vshrn_n_u16(
            vmlal_u8(vmull_u8(vget_high_u8(a), vget_high_u8(b)), vget_high_u8(c), vget_high_u8(d)),
            8));
}

inline bool allClear(uint8x16_t alpha) {
    const uint8x8_t folded = vorr_u8(vget_low_u8(alpha), vget_high_u8(alpha));
    return vget_lane_u64(vreinterpret_u64_u8(folded), 0) == 0;
}

// blendRow: modulated, premultiplied and blended.
inline std::size_t blendRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n,
                            const Color4B& m) {
    const uint8x16_t mr = vdupq_n_u8(m.r), mg = vdupq_n_u8(m.g), mb = vdupq_n_u8(m.b),
                     ma = vdupq_n_u8(m.a);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint8x16x4_t src = vld4q_u8(s + i * 4);
        const uint8x16_t a = times(src.val[3], ma);
        if (allClear(a)) continue;  // sixteen clear texels leave the output as it is
        uint8x16x4_t dst = vld4q_u8(d + i * 4);
        const uint8x16_t keep = vmvnq_u8(a);  // 255 - a
        const uint8x16_t mod[3] = {mr, mg, mb};
        for (int k = 0; k < 3; ++k) {
            dst.val[k] = vaddq_u8(times(times(src.val[k], mod[k]), a), times(keep, dst.val[k]));
        }
        dst.val[3] = vaddq_u8(a, times(keep, dst.val[3]));
        vst4q_u8(d + i * 4, dst);
    }
    return i;
}

// blendRowUnscaled: the weighted sum cut to 256ths once; clear texels leave what is there,
// opaque ones replace it.
inline std::size_t blendRowUnscaled(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    const uint8x16_t most = vdupq_n_u8(255);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint8x16x4_t src = vld4q_u8(s + i * 4);
        const uint8x16_t a = src.val[3];
        if (allClear(a)) continue;
        const uint8x16x4_t dst = vld4q_u8(d + i * 4);
        const uint8x16_t keep = vmvnq_u8(a);
        const uint8x16_t opaque = vceqq_u8(a, most);
        const uint8x16_t clear = vceqq_u8(a, vdupq_n_u8(0));
        uint8x16x4_t out;
        for (int k = 0; k < 4; ++k) {
            const uint8x16_t texel = k == 3 ? most : src.val[k];
            const uint8x16_t mixed = sumIn256ths(texel, a, dst.val[k], keep);
            out.val[k] = vbslq_u8(clear, dst.val[k], vbslq_u8(opaque, src.val[k], mixed));
        }
        vst4q_u8(d + i * 4, out);
    }
    return i;
}

// blendRowPremultiplied: the texel plus what is there weighted by the rest of the alpha.
inline std::size_t blendRowPremultiplied(const std::uint8_t* p, std::uint8_t* d, std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint8x16x4_t src = vld4q_u8(p + i * 4);
        if (allClear(src.val[3])) continue;
        uint8x16x4_t dst = vld4q_u8(d + i * 4);
        const uint8x16_t keep = vmvnq_u8(src.val[3]);
        for (int k = 0; k < 4; ++k) dst.val[k] = vaddq_u8(src.val[k], times(keep, dst.val[k]));
        vst4q_u8(d + i * 4, dst);
    }
    return i;
}

}  // namespace eng::neon
