// The blends of SoftBlend.cpp, written once over the lane operations of SoftBlendLanes.h and
// compiled once per width: SoftBlend.cpp includes this file inside a namespace of each width
// after naming that width's lanes `Lanes` and its function attribute `BRISEL_LANES_TARGET` (the
// processor features its instructions need, or nothing). No include guard: it is meant to be
// read once per width.
//
// Every product here is of two bytes, so it fits 16 bits; the sums stay below 2^16 too.

using Bytes = Lanes::Bytes;
using Wide = Lanes::Wide;

// Modulation, premultiplication and blending as one formula: with a texel alpha of 0 or 255 it
// gives what is there or the texel exactly. The alpha channel is weighed by 255 instead of by
// the alpha (a * 255 / 255 keeps the texel's alpha).
BRISEL_LANES_TARGET inline Wide blended(Wide s, Wide d, Wide mod) {
    const Wide c = Lanes::div255(Lanes::mul(s, mod));
    const Wide a = Lanes::alphaOf(c);
    const Wide factor = Lanes::select(Lanes::alphaLanes(), Lanes::all(255), a);
    const Wide keep = Lanes::sub(Lanes::all(255), a);
    return Lanes::add(Lanes::div255(Lanes::mul(c, factor)), Lanes::div255(Lanes::mul(keep, d)));
}

// Additive: the modulated texel, weighted by its alpha, added to what is there and held at 255;
// the alpha there stays (SDL's additive blending leaves it).
BRISEL_LANES_TARGET inline Wide added(Wide s, Wide d, Wide mod) {
    const Wide c = Lanes::div255(Lanes::mul(s, mod));
    const Wide p = Lanes::div255(Lanes::mul(c, Lanes::alphaOf(c)));
    const Wide sum = Lanes::min(Lanes::add(p, d), Lanes::all(255));
    return Lanes::select(Lanes::alphaLanes(), d, sum);
}

// An unmodulated texel blended as a copy at its own size is (SdlBlitter::Unscaled): the weighted
// sum s * a + d * (255 - a) cut to 256ths once, the source's alpha counting as 255; clear texels
// leave what is there and opaque ones replace it.
BRISEL_LANES_TARGET inline Wide blendedUnscaled(Wide s, Wide d) {
    const Wide most = Lanes::all(255);
    const Wide a = Lanes::alphaOf(s);
    const Wide c = Lanes::select(Lanes::alphaLanes(), most, s);
    const Wide keep = Lanes::sub(most, a);
    const Wide mixed = Lanes::shiftRight8(Lanes::add(Lanes::mul(c, a), Lanes::mul(d, keep)));
    const Wide out = Lanes::select(Lanes::equal(a, most), s, mixed);
    return Lanes::select(Lanes::equal(a, Lanes::all(0)), d, out);
}

// An unmodulated texel as SDL's x86 blitter blends a copy at its own size (the blended fills of
// a fade): s * a and d * (255 - a) cut to 256ths apiece and added, the source's alpha counting as
// 255; clear texels leave what is there and opaque ones replace it.
BRISEL_LANES_TARGET inline Wide blendedCutApart(Wide s, Wide d) {
    const Wide most = Lanes::all(255);
    const Wide a = Lanes::alphaOf(s);
    const Wide weight = Lanes::select(Lanes::alphaLanes(), most, a);
    const Wide keep = Lanes::sub(most, a);
    const Wide mixed = Lanes::add(Lanes::shiftRight8(Lanes::mul(s, weight)),
                                  Lanes::shiftRight8(Lanes::mul(d, keep)));
    const Wide out = Lanes::select(Lanes::equal(a, most), s, mixed);
    return Lanes::select(Lanes::equal(a, Lanes::all(0)), d, out);
}

// A premultiplied texel (premultiply()) over what is there: the generic blend with its texel
// half done, the same for the alpha channel as for the colours.
BRISEL_LANES_TARGET inline Wide blendedPremultiplied(Wide p, Wide d) {
    const Wide keep = Lanes::sub(Lanes::all(255), Lanes::alphaOf(p));
    return Lanes::add(p, Lanes::div255(Lanes::mul(keep, d)));
}

// Whether a group leaves the output as it is: its texels all clear (rings are hollow, glows
// round), for every blend but replacing.
template <BlendOp op>
BRISEL_LANES_TARGET inline bool leavesAsIs(Bytes s) {
    if constexpr (op == BlendOp::Replace) {
        return false;
    } else {
        return Lanes::alphaAll(s, 0);
    }
}

// Whether a group's texels simply replace what is there: all opaque, copied unmodulated.
template <BlendOp op>
BRISEL_LANES_TARGET inline bool replacesAsIs(Bytes s) {
    if constexpr (op == BlendOp::Unscaled || op == BlendOp::CutApart) {
        return Lanes::alphaAll(s, 255);
    } else {
        return false;
    }
}

// One group of pixels as the blend leaves them (what is there, `d`, is not read in replacing).
template <BlendOp op>
BRISEL_LANES_TARGET inline Bytes blendedGroup(Bytes s, Bytes d, Wide mod) {
    const Wide sw = Lanes::widen(s);
    if constexpr (op == BlendOp::Replace) {
        return Lanes::narrow(Lanes::div255(Lanes::mul(sw, mod)));
    } else {
        const Wide dw = Lanes::widen(d);
        if constexpr (op == BlendOp::Blend) return Lanes::narrow(blended(sw, dw, mod));
        if constexpr (op == BlendOp::Add) return Lanes::narrow(added(sw, dw, mod));
        if constexpr (op == BlendOp::Unscaled) return Lanes::narrow(blendedUnscaled(sw, dw));
        if constexpr (op == BlendOp::CutApart) return Lanes::narrow(blendedCutApart(sw, dw));
        if constexpr (op == BlendOp::Premultiplied) {
            return Lanes::narrow(blendedPremultiplied(sw, dw));
        }
    }
}

// A row of `n` pixels, a group at a time; the last few (fewer than a group) loaded into a group
// whose other texels are clear, and only they stored back.
template <BlendOp op>
BRISEL_LANES_TARGET void blendRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n,
                                  const Color4B& m) {
    const Wide mod = Lanes::channels(m.r, m.g, m.b, m.a);
    constexpr std::size_t group = Lanes::pixels;
    std::size_t i = 0;
    for (; i + group <= n; i += group) {
        const Bytes src = Lanes::load(s + i * 4);
        if (leavesAsIs<op>(src)) continue;
        if (replacesAsIs<op>(src)) {
            Lanes::store(d + i * 4, src);
            continue;
        }
        const Bytes dst = op == BlendOp::Replace ? src : Lanes::load(d + i * 4);
        Lanes::store(d + i * 4, blendedGroup<op>(src, dst, mod));
    }
    if (i < n) {
        const Bytes src = Lanes::loadFirst(s + i * 4, n - i);
        if (leavesAsIs<op>(src)) return;
        const Bytes dst = Lanes::loadFirst(d + i * 4, n - i);
        Lanes::storeFirst(d + i * 4, n - i, blendedGroup<op>(src, dst, mod));
    }
}
