#pragma once
// Rectangle copies with a tint, an opacity or a scale, written straight into a 32-bit RGBA
// surface. SDL's software renderer sends these through its generic per-pixel blitter, about
// seven times slower per pixel than its unmodulated one; the clear effects fade and grow dozens
// of images at once, so that loop was most of a busy frame. The arithmetic is SDL's (nearest
// texel in 16.16 steps from half a step in, modulation, premultiplication and blending each
// truncated), so a pixel comes out as SDL would have drawn it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"
#include "engine/pixels/UprightBlit.h"

namespace eng {

// Which of SDL's blitters a copy's pixels stand for. `Generic`: the one SDL takes for a tinted,
// faded or scaled copy (everything above), byte for byte. `Unscaled`: the one it takes for an
// unmodulated copy at its own size, drawing the texels scaling picks (what a copy scaled
// beforehand and then copied gives). SDL's arithmetic there differs by processor (its x86 blitter
// cuts s * a and d * (255 - a) to 256ths apiece, its C one on ARM works from d + (s - d) * a);
// ours is one formula everywhere, the sum s * a + d * (255 - a) cut to 256ths once, per channel
// and for alpha (the source's alpha counting as 255), which lies within one step of both. Clear
// texels leave what is there and opaque ones replace it. Replacing and adding give the same
// pixels through either, and a tinted or faded copy goes through the generic one anyway (as in
// SDL).
enum class SdlBlitter { Generic, Unscaled };

// RGBA bytes, rows `pitch` bytes apart, origin top left.
struct PixelTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

class SoftBlend {
public:
    // Draws `source` of the image scaled to `target` (clipped to the output), each texel
    // multiplied by `color`; blended over what is there, or replacing it when `blend` is false;
    // with `additive` (and `blend`), added to it as SDL's additive blending does; blended with the
    // arithmetic of `blitter`. A source outside the image or an empty rectangle draws nothing.
    void copy(const Image& image, const PixelRect& source, const PixelRect& target,
              const Color4B& color, bool blend, const PixelTarget& out, bool additive = false,
              SdlBlitter blitter = SdlBlitter::Generic);

    // A tinted or faded copy with its arithmetic done once for many: `source` of the image
    // scaled to w x h, each texel multiplied by `color` and by its resulting alpha (the part of
    // a blended pixel that does not depend on what is under it). blendPremultiplied() then
    // draws it as copy() draws the quad through the generic blitter, byte for byte. False (and
    // `out` as it was) where copy() would draw nothing.
    bool premultiply(const Image& image, const PixelRect& source, int w, int h,
                     const Color4B& color, Image& out);
    // An image made by premultiply(), blended at its own size at `at` (clipped to the output).
    void blendPremultiplied(const Image& premultiplied, int x, int y, const PixelTarget& out);

    // `source` of the image scaled to w x h, each pixel the texel copy() would take for it:
    // copied from `out` at its own size, a quad gives the pixels copy() gives scaling while it
    // draws, byte for byte. False (and `out` as it was) for a source outside the image or an
    // empty size.
    bool scale(const Image& image, const PixelRect& source, int w, int h, Image& out);

    // How a triangle's texels meet what is there, as SDL's blend modes have it: replacing it
    // (none), blended over it, added to it.
    enum class Mode { Replace, Blend, Add };
    // A triangle's corner as SDL's software renderer is handed it: its place in output pixels
    // and its texel coordinates (the texture coordinate times the image's size).
    struct Corner {
        float x = 0, y = 0, u = 0, v = 0;
    };
    // Triangles of `corners` (three indices each, in order), each texel multiplied by `color`,
    // pixel for pixel as SDL's software renderer draws them onto an RGBA surface: corners and
    // texel coordinates cut to whole numbers, the largest texel coordinate of a triangle cut by
    // one on each axis where they differ, pixel centres covered by the top-left rule, the texel
    // at a centre by its barycentric weights rounded towards zero, blended with the arithmetic
    // of copy(). (Exact while SDL's sums fit its 32 bits: a triangle's doubled area in pixels
    // times its texel coordinates below 2^29, every quad a game draws.) A triangle with a corner
    // not finite or an index outside the corners draws nothing.
    void triangles(const Image& image, const Corner* corners, std::size_t cornerCount,
                   const int* indices, std::size_t indexCount, const Color4B& color, Mode mode,
                   const PixelTarget& out);
    // A turned (or mirrored) quad, as two triangles (corners 0 1 2 and 0 2 3), blended: corners
    // in output pixels and the texel coordinates at each.
    void turnedCopy(const Image& image, const float corners[8], const float texels[8],
                    const Color4B& color, const PixelTarget& out);

    // `r` (clipped to the output) filled with `color` blended over what is there, byte for byte
    // as SDL blends an unmodulated copy of a tile of that colour at its own size on this
    // processor (a fade's translucent fill); false, drawing nothing, where this processor's SDL
    // blends with arithmetic not written here.
    bool fill(const PixelRect& r, const Color4B& color, const PixelTarget& out);

    // The instructions the blends run on: the widest the processor has, or for tests one width
    // of them (the same pixels come out of every one).
    enum class Lanes { Widest, OnePixel, Sse2, Avx2, Neon };
    // The widths this processor runs, one pixel at a time first.
    static std::vector<Lanes> lanesHere();
    // Lanes the processor does not have leave the widest it has.
    void useLanes(Lanes lanes);
    // For tests: blend one pixel at a time, without the wider instructions the processor may
    // have (the same pixels come out either way).
    void useBaselineInstructions(bool baseline) {
        lanes_ = baseline ? Lanes::OnePixel : Lanes::Widest;
    }

private:
    Lanes lanes_ = Lanes::Widest;
    std::vector<std::uint32_t> columns_;  // byte offset in the source row of each output column
    std::vector<std::uint8_t> row_;       // the texels of one output row, side by side
};

}  // namespace eng
