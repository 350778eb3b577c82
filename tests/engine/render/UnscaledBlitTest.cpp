// A scaled unmodulated copy drawn on our own surface without a pre-scaled copy: the texels a
// pre-scaled copy would hold (SDL's scaling with blending off, byte for byte), blended by our own
// formula for a copy at its own size (SoftBlend.h), the same on every processor with and without
// the wider instructions, and within one step of SDL's blit of that copy, whose arithmetic
// differs between x86 and ARM.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/pixels/SoftBlend.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

// Column x has alpha x, so a row runs through every alpha; the colours differ from row to row
// and channel to channel and reach 0 and 255.
Image everyAlpha(int h) {
    Image image(256, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 256; ++x) {
            image.setPixel(x, y,
                           Color4B(uint8_t(y * 37 + x * 3), uint8_t(255 - y * 11 - x),
                                   uint8_t(y % 4 == 0   ? 255
                                           : y % 4 == 1 ? 0
                                                        : y * 53 + x * 7),
                                   uint8_t(x)));
        }
    }
    return image;
}

// Many values under each texel, the alpha there too (images drawn off-screen keep theirs).
void paint(SDL_Surface* surface) {
    // The values depend on position alone, so two surfaces of one size start out identical. Any
    // later difference then comes from the copy, also outside the target rectangle, where the
    // painted bytes must survive.
    auto* p = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            uint8_t* d = p + y * surface->pitch + x * 4;
            d[0] = uint8_t(y * 41 + x * 13);
            d[1] = uint8_t(y * 17 + x * 5 + 60);
            d[2] = uint8_t(y % 3 == 0 ? 255 - x : y * 29 + x * 9);
            // Every fifth row is opaque and the others wrap: at x = 50, y = 1 the alpha is 250 + 9
            // = 259, stored as 3.
            d[3] = uint8_t(y % 5 == 0 ? 255 : x * 5 + y * 9);
        }
    }
}

SDL_Surface* surfaceOf(const Image& image) {
    // The surface borrows the image's pixels instead of copying them, so the image must outlive
    // it, and freeing the surface leaves the pixels alone. The const_cast is there because SDL
    // takes a non-const pointer; the tests use these surfaces as sources, not as targets.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                              image.width, image.height, 32, image.width * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

std::vector<uint8_t> bytesOf(SDL_Surface* surface) {
    auto* p = static_cast<uint8_t*>(surface->pixels);
    // Takes whole rows by pitch, and copies them so that the surface can be freed while the bytes
    // are still compared.
    return std::vector<uint8_t>(p, p + surface->pitch * surface->h);
}

// As a pre-scaled copy is made and then drawn: scaled with blending off, then blitted at its
// own size in `mode`.
std::vector<uint8_t> copiedBySdl(const Image& image, const PixelRect& source,
                                 const PixelRect& target, SDL_BlendMode mode, int w, int h) {
    SDL_Surface* from = surfaceOf(image);
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, target.w, target.h, 32, SDL_PIXELFORMAT_RGBA32);
    // SDL turns blending on for a new surface with an alpha channel. Left on, the scaling would
    // blend the texels into the empty copy and change them before the real blend.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_Rect s{source.x, source.y, source.w, source.h}, whole{0, 0, target.w, target.h};
    // At equal sizes there is nothing to scale, so a plain blit moves the texels over unchanged.
    if (source.w == target.w && source.h == target.h) {
        SDL_BlitSurface(from, &s, copy, &whole);
    } else {
        SDL_BlitScaled(from, &s, copy, &whole);
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    paint(out);
    // The mode under test is set on the copy, not on the source, so it acts in the second step
    // alone, over the painted pixels.
    SDL_SetSurfaceBlendMode(copy, mode);
    SDL_Rect to{target.x, target.y, target.w, target.h};
    // SDL clips the target to the surface: with a target x of -37, column 37 of the copy lands in
    // column 0.
    SDL_BlitSurface(copy, nullptr, out, &to);
    std::vector<uint8_t> bytes = bytesOf(out);
    SDL_FreeSurface(out);
    SDL_FreeSurface(copy);
    SDL_FreeSurface(from);
    return bytes;
}

std::vector<uint8_t> copiedHere(const Image& image, const PixelRect& source,
                                const PixelRect& target, SDL_BlendMode mode, int w, int h,
                                bool baseline) {
    // Same size, format and paint as in copiedBySdl, so the two results can be compared byte by
    // byte.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    paint(out);
    SoftBlend soft;
    soft.useBaselineInstructions(baseline);
    // White at full alpha means no modulation. The SDL mode is split into two flags: NONE gives
    // false and false, BLEND gives true and false, ADD gives true and true.
    soft.copy(image, source, target, Color4B(255, 255, 255, 255), mode != SDL_BLENDMODE_NONE,
              PixelTarget{static_cast<uint8_t*>(out->pixels), w, h, out->pitch},
              mode == SDL_BLENDMODE_ADD, SdlBlitter::Unscaled);
    std::vector<uint8_t> bytes = bytesOf(out);
    SDL_FreeSurface(out);
    return bytes;
}

// Our blend of one texel over one pixel for a copy at its own size, written out as SoftBlend.h
// states it: the weighted sum cut to 256ths once; replacing copies, adding adds the texel
// weighted by its alpha (to 255ths, as SDL's additive blit) and holds at 255.
void referencePixel(const uint8_t* s, uint8_t* d, SDL_BlendMode mode) {
    const int a = s[3];
    if (mode == SDL_BLENDMODE_NONE || (mode == SDL_BLENDMODE_BLEND && a == 255)) {
        std::copy(s, s + 4, d);
    } else if (mode == SDL_BLENDMODE_ADD) {
        for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::min(255, s[k] * a / 255 + d[k]));
    } else if (a != 0) {
        for (int k = 0; k < 4; ++k) {
            const int texel = k == 3 ? 255 : s[k];
            d[k] = uint8_t((texel * a + d[k] * (255 - a)) / 256);
        }
    }
}

// The reference copy: the texels scale() picks (tested against SDL's scaling below), each
// blended with referencePixel where the target meets the output.
std::vector<uint8_t> copiedByReference(const Image& image, const PixelRect& source,
                                       const PixelRect& target, SDL_BlendMode mode, int w, int h) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    paint(out);
    Image scaled;
    SoftBlend soft;
    EXPECT_TRUE(soft.scale(image, source, target.w, target.h, scaled));
    for (int y = std::max(0, target.y); y < std::min(h, target.y + target.h); ++y) {
        for (int x = std::max(0, target.x); x < std::min(w, target.x + target.w); ++x) {
            const uint8_t* texel =
                scaled.pixels.data() + ((y - target.y) * scaled.width + (x - target.x)) * 4;
            referencePixel(texel, static_cast<uint8_t*>(out->pixels) + y * out->pitch + x * 4,
                           mode);
        }
    }
    std::vector<uint8_t> bytes = bytesOf(out);
    SDL_FreeSurface(out);
    return bytes;
}

// The largest difference of one channel between two pictures of the same size, and where.
struct Farthest {
    int steps = 0;
    std::string where;
};
Farthest farthest(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int pitch) {
    Farthest most;
    if (got.size() != want.size()) return {256, "sizes differ"};
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int steps = std::abs(int(got[i]) - int(want[i]));
        if (steps > most.steps) {
            most.steps = steps;
            most.where = "pixel " + std::to_string(i % pitch / 4) + ", " +
                         std::to_string(i / pitch) + " channel " + std::to_string(i % 4) +
                         ": got " + std::to_string(got[i]) + " against " + std::to_string(want[i]);
        }
    }
    return most;
}

// Returns an empty string when the buffers are equal, so a failed EXPECT_EQ against "" prints the
// place of the first mismatch instead of two long byte dumps.
std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                            int pitch) {
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] != want[i]) {
            // Turns the byte index back into a position. With a pitch of 1200, index 2405 is row
            // 2; the remainder 5 gives pixel 1 and channel 1.
            return "pixel " + std::to_string(i % pitch / 4) + ", " + std::to_string(i / pitch) +
                   " channel " + std::to_string(i % 4) + ": got " + std::to_string(got[i]) +
                   " want " + std::to_string(want[i]);
        }
    }
    // Reached when the common part agrees, so a shorter or longer buffer still counts as a
    // difference.
    return got.size() == want.size() ? "" : "sizes differ";
}

}  // namespace

// Every alpha over a spread of texel and pixel values in every channel: our formula on every
// processor (and at every width of instructions), within one step of SDL's blit.
TEST(UnscaledBlitTest, OneFormulaWithinOneStepOfSdlsBlit) {
    const int w = 256, h = 254 * 4;
    Image texels(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            texels.setPixel(x, y,
                            Color4B(uint8_t(x), uint8_t(255 - x), uint8_t(x * 37 + y * 11),
                                    uint8_t(y / 4 + 1)));
        }
    }
    const PixelRect whole{0, 0, w, h};
    const std::vector<uint8_t> sdl = copiedBySdl(texels, whole, whole, SDL_BLENDMODE_BLEND, w, h);
    const std::vector<uint8_t> reference =
        copiedByReference(texels, whole, whole, SDL_BLENDMODE_BLEND, w, h);
    EXPECT_LE(farthest(reference, sdl, w * 4).steps, 1) << farthest(reference, sdl, w * 4).where;
    for (bool baseline : {false, true}) {
        SCOPED_TRACE(baseline ? "without the wider instructions" : "with them");
        const std::vector<uint8_t> got =
            copiedHere(texels, whole, whole, SDL_BLENDMODE_BLEND, w, h, baseline);
        EXPECT_EQ(firstDifference(got, reference, w * 4), "");
    }
}

TEST(UnscaledBlitTest, DrawsAPreScaledCopyByItsOwnFormulaWithinOneStepOfSdl) {
    const Image image = everyAlpha(24);
    const PixelRect whole{0, 0, 256, 24};
    const int w = 300, h = 40;
    struct Case {
        const char* what;
        PixelRect source;
        PixelRect target;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    };
    const Case cases[] = {
        {"every alpha over many values, at its own size", whole, {3, 5, 256, 24}},
        {"one column of an atlas", {200, 2, 1, 9}, {17, 3, 1, 9}},
        {"three columns (no group of four)", {127, 0, 3, 24}, {40, 1, 3, 24}},
        {"seven columns (a group and three)", {250, 1, 6, 20}, {100, 12, 6, 20}},
        {"cut by the left and top edges", whole, {-37, -6, 256, 24}},
        {"cut by the right and bottom edges", whole, {81, 29, 256, 24}},
        {"grown", {10, 2, 60, 9}, {4, 3, 133, 31}},
        {"shrunk", whole, {30, 7, 171, 17}},
        {"stretched one way, squeezed the other", whole, {1, 1, 293, 9}},
        {"grown and cut by every edge", {60, 4, 50, 10}, {-20, -11, 350, 64}},
        {"replacing, grown", {10, 2, 60, 9}, {4, 3, 133, 31}, SDL_BLENDMODE_NONE},
        {"replacing, shrunk and cut by the top and right edges",
         whole,
         {170, -5, 171, 17},
         SDL_BLENDMODE_NONE},
        {"replacing, grown in height only, cut by the bottom",
         {0, 3, 256, 4},
         {0, 30, 256, 23},
         SDL_BLENDMODE_NONE},
        {"added, shrunk and cut", whole, {-9, 20, 171, 27}, SDL_BLENDMODE_ADD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> sdl = copiedBySdl(image, c.source, c.target, c.mode, w, h);
        const std::vector<uint8_t> want =
            copiedByReference(image, c.source, c.target, c.mode, w, h);
        EXPECT_LE(farthest(want, sdl, w * 4).steps, 1) << farthest(want, sdl, w * 4).where;
        for (bool baseline : {false, true}) {
            SCOPED_TRACE(baseline ? "without the wider instructions" : "with them");
            const std::vector<uint8_t> got =
                copiedHere(image, c.source, c.target, c.mode, w, h, baseline);
            EXPECT_EQ(firstDifference(got, want, w * 4), "");
        }
    }
}

// A tinted or faded copy goes through SDL's generic blitter whatever its size, and so here.
TEST(UnscaledBlitTest, ModulatedCopiesKeepTheGenericArithmetic) {
    // The 256 by 6 image grows to 300 by 11 at (2, 1), ending at column 302 and row 12, inside the
    // 310 by 14 surfaces. Clipping plays no part here.
    const Image image = everyAlpha(6);
    const PixelRect source{0, 0, 256, 6}, target{2, 1, 300, 11};
    // The first colour fades without tinting and the second tints without fading, so each kind of
    // modulation is tried on its own.
    for (const Color4B color : {Color4B(255, 255, 255, 200), Color4B(120, 255, 60, 255)}) {
        SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 310, 14, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, 310, 14, 32, SDL_PIXELFORMAT_RGBA32);
        paint(a);
        paint(b);
        SoftBlend soft;
        // Asks for the unscaled blitter, while the call after it leaves that argument at its
        // default. With a colour other than white, the request must make no difference to the
        // bytes.
        soft.copy(image, source, target, color, true,
                  PixelTarget{static_cast<uint8_t*>(a->pixels), a->w, a->h, a->pitch}, false,
                  SdlBlitter::Unscaled);
        soft.copy(image, source, target, color, true,
                  PixelTarget{static_cast<uint8_t*>(b->pixels), b->w, b->h, b->pitch});
        EXPECT_EQ(firstDifference(bytesOf(a), bytesOf(b), a->pitch), "")
            << int(color.r) << " " << int(color.a);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

// The texels: what SDL's scaling with blending off puts in a pre-scaled copy.
TEST(UnscaledBlitTest, ScaledTexelsAreThoseOfAPreScaledCopy) {
    const Image image = everyAlpha(19);
    struct Case {
        PixelRect source;
        int w, h;
    };
    const Case cases[] = {
        {{0, 0, 256, 19}, 511, 37}, {{0, 0, 256, 19}, 97, 7},   {{13, 4, 9, 7}, 25, 19},
        {{13, 4, 9, 7}, 1, 1},      {{0, 0, 256, 19}, 256, 60}, {{250, 18, 6, 1}, 70, 3},
        {{3, 2, 100, 15}, 133, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source.w) + "x" + std::to_string(c.source.h) + " to " +
                     std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* from = surfaceOf(image);
        SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_Rect s{c.source.x, c.source.y, c.source.w, c.source.h}, d{0, 0, c.w, c.h};
        ASSERT_EQ(SDL_BlitScaled(from, &s, copy, &d), 0);
        Image scaled;
        SoftBlend soft;
        ASSERT_TRUE(soft.scale(image, c.source, c.w, c.h, scaled));
        std::vector<uint8_t> want;
        for (int y = 0; y < c.h; ++y) {
            auto* row = static_cast<uint8_t*>(copy->pixels) + y * copy->pitch;
            want.insert(want.end(), row, row + c.w * 4);
        }
        EXPECT_EQ(firstDifference(scaled.pixels, want, c.w * 4), "");
        SDL_FreeSurface(copy);
        SDL_FreeSurface(from);
    }
}

// Through the renderer, frame after frame: a translucent image grown and shrunk (also across
// the output's edge), with a faded copy of it between, draws what SDL's own software renderer
// draws when the sizes asked for before (in this frame or an earlier one) come from pre-scaled
// copies: exactly, where those copies are blended by our formula, and where SDL blits them
// within one step for each such copy over a pixel (a blend within one step of SDL's over a pixel
// already a step off can come out two off).
TEST(UnscaledBlitTest, HeadlessFramesDrawWhatPreScaledCopiesDraw) {
    const int w = 96, h = 64;
    Image picture(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            picture.setPixel(x, y,
                             Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(x * y),
                                     uint8_t((x + y) % 9 == 0       ? 0
                                             : (x + 3 * y) % 7 == 0 ? 255
                                                                    : x * 13 + y * 7)));
        }
    }
    RefPtr<Texture> texture = Texture::create(picture);
    struct Copy {
        PixelRect target;  // y down
        Color4B color;
    };
    const Copy copies[] = {
        {{3, 4, 57, 41}, {255, 255, 255, 255}},   {{50, 30, 23, 17}, {255, 255, 255, 255}},
        {{40, 10, 57, 41}, {255, 255, 255, 160}}, {{70, 40, 57, 41}, {255, 255, 255, 255}},
        {{-9, 33, 23, 17}, {255, 255, 255, 255}},
    };
    // Another background each frame, so that no frame is the one before it kept.
    auto background = [](int frame) { return Color4B(30, 60, uint8_t(90 + 40 * frame), 255); };
    auto listFor = [&](int frame) {
        DrawList list;
        DrawQuad back;
        back.size = Size(float(w), float(h));
        back.color = background(frame);
        list.add(back);
        for (const Copy& c : copies) {
            DrawQuad q;
            q.texture = texture.get();
            q.textureRect = Rect(0, 0, 40, 30);
            q.size = Size(40, 30);
            q.transform = AffineTransform(float(c.target.w) / 40, 0, 0, float(c.target.h) / 30,
                                          float(c.target.x), float(h - c.target.y - c.target.h));
            q.color = c.color;
            list.add(q);
        }
        return list;
    };
    auto renderer = SdlRenderer::createHeadless(w, h);
    ASSERT_NE(renderer, nullptr);

    // Two of SDL's software renderers draw the same frames: one blits the pre-scaled copies
    // itself, the other has them blended by the reference formula.
    struct Sdl {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* whole = nullptr;
    };
    auto makeSdl = [&] {
        Sdl made;
        made.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        made.renderer = SDL_CreateSoftwareRenderer(made.surface);
        made.whole = SDL_CreateTexture(made.renderer, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, 40, 30);
        SDL_UpdateTexture(made.whole, nullptr, picture.pixels.data(), 40 * 4);
        SDL_SetTextureBlendMode(made.whole, SDL_BLENDMODE_BLEND);
        return made;
    };
    Sdl bySdl = makeSdl(), byReference = makeSdl();
    // How many copies drawn from a pre-scaled copy lie over each pixel of the frame.
    std::vector<int> stacked;
    auto drawFrame = [&](Sdl& sdl, int frame, bool reference) {
        stacked.assign(std::size_t(w) * h, 0);
        std::set<std::pair<int, int>> asked;
        for (int earlier = 0; earlier < frame; ++earlier) {
            for (const Copy& c : copies) {
                if (c.color == Color4B(255, 255, 255, 255)) asked.insert({c.target.w, c.target.h});
            }
        }
        SDL_SetRenderDrawColor(sdl.renderer, background(frame).r, background(frame).g,
                               background(frame).b, 255);
        SDL_RenderClear(sdl.renderer);
        for (const Copy& c : copies) {
            SDL_Rect to{c.target.x, c.target.y, c.target.w, c.target.h};
            const bool plain = c.color == Color4B(255, 255, 255, 255);
            if (plain && !asked.insert({to.w, to.h}).second) {  // drawn from its copy
                SDL_Surface* from = surfaceOf(picture);
                SDL_Surface* scaled =
                    SDL_CreateRGBSurfaceWithFormat(0, to.w, to.h, 32, SDL_PIXELFORMAT_RGBA32);
                SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
                SDL_BlitScaled(from, nullptr, scaled, nullptr);
                for (int y = std::max(0, to.y); y < std::min(h, to.y + to.h); ++y) {
                    for (int x = std::max(0, to.x); x < std::min(w, to.x + to.w); ++x) {
                        ++stacked[std::size_t(y) * w + x];
                    }
                }
                if (reference) {
                    SDL_RenderFlush(sdl.renderer);
                    auto* out = static_cast<uint8_t*>(sdl.surface->pixels);
                    for (int y = std::max(0, to.y); y < std::min(h, to.y + to.h); ++y) {
                        for (int x = std::max(0, to.x); x < std::min(w, to.x + to.w); ++x) {
                            referencePixel(static_cast<const uint8_t*>(scaled->pixels) +
                                               (y - to.y) * scaled->pitch + (x - to.x) * 4,
                                           out + y * sdl.surface->pitch + x * 4,
                                           SDL_BLENDMODE_BLEND);
                        }
                    }
                } else {
                    SDL_Texture* copy = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA32,
                                                          SDL_TEXTUREACCESS_STATIC, to.w, to.h);
                    SDL_UpdateTexture(copy, nullptr, scaled->pixels, scaled->pitch);
                    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
                    SDL_RenderCopy(sdl.renderer, copy, nullptr, &to);
                    SDL_RenderFlush(sdl.renderer);
                    SDL_DestroyTexture(copy);
                }
                SDL_FreeSurface(scaled);
                SDL_FreeSurface(from);
            } else {
                SDL_SetTextureColorMod(sdl.whole, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(sdl.whole, c.color.a);
                SDL_RenderCopy(sdl.renderer, sdl.whole, nullptr, &to);
                SDL_RenderFlush(sdl.renderer);
            }
        }
    };
    // The frame's colours as the renderer gives them back (opaque).
    auto opaqueBytes = [&](const Sdl& sdl) {
        std::vector<uint8_t> bytes;
        for (int y = 0; y < h; ++y) {
            const auto* row =
                static_cast<const uint8_t*>(sdl.surface->pixels) + y * sdl.surface->pitch;
            for (int x = 0; x < w; ++x)
                bytes.insert(bytes.end(), {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 255});
        }
        return bytes;
    };
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        renderer->renderFrame(listFor(frame), nullptr);
        const Image got = renderer->readFrame();
        drawFrame(bySdl, frame, false);
        drawFrame(byReference, frame, true);
        EXPECT_EQ(firstDifference(got.pixels, opaqueBytes(byReference), w * 4), "");
        const std::vector<uint8_t> sdl = opaqueBytes(bySdl);
        int beyond = 0;
        for (std::size_t i = 0; i < sdl.size(); ++i) {
            const int steps = std::abs(int(got.pixels[i]) - int(sdl[i]));
            if (steps > stacked[i / 4]) ++beyond;
        }
        EXPECT_EQ(beyond, 0) << "channels off by more steps than copies over them";
    }
    for (Sdl* sdl : {&bySdl, &byReference}) {
        SDL_DestroyTexture(sdl->whole);
        SDL_DestroyRenderer(sdl->renderer);
        SDL_FreeSurface(sdl->surface);
    }
}
