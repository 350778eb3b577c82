// Tinted, faded and scaled rectangle copies written straight into the surface come out as SDL's
// own software renderer draws them, texel for texel and level for level, also when the output
// cuts the quad, and in order with what SDL draws around them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/pixels/SoftBlend.h"
#include "engine/render/BlendPatterns.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

struct Case {
    const char* what;
    PixelRect source;
    PixelRect target;
    Color4B color;
    bool blend;
    bool additive = false;
};

std::vector<uint8_t> drawnBySdl(const Image& image, const Case& c, int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    enginetest::paintBackground(surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, !c.blend     ? SDL_BLENDMODE_NONE
                                     : c.additive ? SDL_BLENDMODE_ADD
                                                  : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    SDL_Rect from{c.source.x, c.source.y, c.source.w, c.source.h};
    SDL_Rect to{c.target.x, c.target.y, c.target.w, c.target.h};
    SDL_RenderCopy(renderer, texture, &from, &to);
    SDL_RenderFlush(renderer);
    auto* p = static_cast<uint8_t*>(surface->pixels);
    std::vector<uint8_t> out(p, p + surface->pitch * h);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return out;
}

// The bytes of a w x h output painted with the background, after `draw(blend, target)` with a
// SoftBlend that uses the wider instructions the processor may have, or with `baseline` not
// (the two must agree).
template <class Draw>
std::vector<uint8_t> drawnOnBackground(int w, int h, bool baseline, Draw draw) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    enginetest::paintBackground(surface);
    SoftBlend blend;
    blend.useBaselineInstructions(baseline);
    draw(blend, PixelTarget{static_cast<uint8_t*>(surface->pixels), w, h, surface->pitch});
    auto* p = static_cast<uint8_t*>(surface->pixels);
    std::vector<uint8_t> out(p, p + surface->pitch * h);
    SDL_FreeSurface(surface);
    return out;
}

std::vector<uint8_t> drawnHere(const Image& image, const Case& c, int w, int h,
                               bool baseline = false) {
    return drawnOnBackground(w, h, baseline, [&](SoftBlend& blend, const PixelTarget& out) {
        blend.copy(image, c.source, c.target, c.color, c.blend, out, c.additive);
    });
}

// The same copy with its texel half made first (SoftBlend::premultiply) and blended from that.
std::vector<uint8_t> drawnPremultiplied(const Image& image, const Case& c, int w, int h,
                                        bool baseline = false) {
    return drawnOnBackground(w, h, baseline, [&](SoftBlend& blend, const PixelTarget& out) {
        Image premultiplied;
        if (blend.premultiply(image, c.source, c.target.w, c.target.h, c.color, premultiplied)) {
            blend.blendPremultiplied(premultiplied, c.target.x, c.target.y, out);
        }
    });
}

TEST(SoftBlendTest, DrawsWhatSdlDraws) {
    const Image image = enginetest::everyTexelDifferent(22, 18);
    const PixelRect whole{0, 0, 22, 18};
    const Case cases[] = {
        {"faded at its own size", whole, {5, 4, 22, 18}, {255, 255, 255, 200}, true},
        {"tinted at its own size", whole, {5, 4, 22, 18}, {200, 120, 40, 255}, true},
        {"at its own size, cut by the left and top edges",
         whole,
         {-7, -3, 22, 18},
         {255, 255, 255, 170},
         true},
        {"a part of an atlas at its own size, cut by the right edge",
         {4, 3, 9, 7},
         {43, 10, 9, 7},
         {255, 200, 255, 240},
         true},
        {"at its own width, grown in height", whole, {8, 1, 22, 37}, {255, 255, 255, 190}, true},
        {"shrunk to three quarters, faded", whole, {3, 6, 16, 13}, {255, 255, 255, 130}, true},
        {"grown by 1.6, tinted and faded", whole, {1, 2, 35, 29}, {90, 255, 180, 77}, true},
        {"stretched one way, squeezed the other", whole, {2, 3, 40, 7}, {255, 255, 255, 255}, true},
        {"a part of an atlas, grown", {4, 3, 9, 7}, {6, 6, 25, 19}, {255, 200, 255, 240}, true},
        {"cut by the left and top edges", whole, {-9, -5, 30, 25}, {255, 255, 255, 180}, true},
        {"cut by the right and bottom edges", whole, {30, 20, 31, 27}, {180, 180, 255, 210}, true},
        {"replacing, tinted and scaled", whole, {4, 4, 29, 23}, {120, 200, 255, 255}, false},
        {"nearly transparent", whole, {4, 4, 29, 23}, {255, 255, 255, 1}, true},
        {"added, faded at its own size", whole, {5, 4, 22, 18}, {255, 255, 255, 200}, true, true},
        {"added, grown and tinted", whole, {1, 2, 35, 29}, {255, 160, 90, 255}, true, true},
        {"added, shrunk and cut by an edge",
         whole,
         {-6, 20, 17, 13},
         {90, 255, 255, 140},
         true,
         true},
        {"added, nearly transparent", whole, {4, 4, 29, 23}, {255, 255, 255, 2}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> want = drawnBySdl(image, c, 48, 40);
        std::vector<uint8_t> got = drawnHere(image, c, 48, 40);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(drawnHere(image, c, 48, 40, true), want) << "without the wider instructions";
        int differing = 0, first = -1;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != want[i]) {
                ++differing;
                if (first < 0) first = int(i);
            }
        }
        EXPECT_EQ(differing, 0) << "first at byte " << first << ": got " << int(got[first])
                                << " want " << int(want[first]);
        if (c.blend && !c.additive) {
            EXPECT_EQ(drawnPremultiplied(image, c, 48, 40), want) << "premultiplied beforehand";
            EXPECT_EQ(drawnPremultiplied(image, c, 48, 40, true), want)
                << "premultiplied beforehand, without the wider instructions";
        }
    }
}

// The bursts of a clear: one image at the same scaled size many times in a frame, shrunk and
// grown, faded, tinted, added, cut by the edges, between copies of it at other sizes and of
// another image, five in the same fade. The frame drawn by the renderer (which scales such an
// image once for the frame, and blends the last copies of one size and fade from one
// premultiplied image) is what SDL's own software renderer draws copying each quad in turn.
TEST(SoftBlendTest, CopiesOfOneSizeInAFrameDrawWhatSdlDraws) {
    const int w = 64, h = 48;
    RefPtr<Texture> burst = Texture::create(enginetest::everyTexelDifferent(22, 18));
    RefPtr<Texture> other = Texture::create(enginetest::everyTexelDifferent(9, 13));
    struct Copy {
        Texture* texture;
        PixelRect target;  // in output pixels, y down
        Color4B color;
        bool additive = false;
    };
    const Copy copies[] = {
        {burst.get(), {3, 6, 16, 13}, {255, 255, 255, 130}},
        {burst.get(), {20, 2, 16, 13}, {90, 255, 180, 77}},
        {other.get(), {22, 8, 16, 13}, {255, 255, 255, 200}},
        {burst.get(), {-6, 20, 16, 13}, {255, 255, 255, 200}},
        {burst.get(), {11, 15, 35, 29}, {255, 255, 255, 60}},
        {burst.get(), {55, 40, 16, 13}, {255, 140, 90, 255}},
        {burst.get(), {10, 15, 16, 13}, {255, 255, 255, 255}},
        {burst.get(), {30, 25, 16, 13}, {255, 220, 160, 150}, true},
        {burst.get(), {30, 4, 16, 13}, {255, 255, 255, 1}},
        {burst.get(), {4, 30, 17, 13}, {255, 255, 255, 210}},
        {burst.get(), {-10, 5, 35, 29}, {160, 255, 255, 120}},
        {burst.get(), {40, 30, 16, 13}, {255, 255, 255, 130}},
        {burst.get(), {52, -4, 16, 13}, {90, 255, 180, 77}},
        {burst.get(), {8, 33, 16, 13}, {255, 255, 255, 130}},
        {burst.get(), {44, 17, 16, 13}, {255, 255, 255, 130}},
        {burst.get(), {58, 36, 16, 13}, {255, 255, 255, 130}},
        {other.get(), {45, 12, 9, 13}, {255, 255, 255, 200}},
        {other.get(), {1, 1, 9, 13}, {255, 255, 255, 200}},
    };
    const Color4B background(40, 70, 110, 255);

    DrawList list;
    DrawQuad back;
    back.size = Size(float(w), float(h));
    back.color = background;
    list.add(back);
    for (const Copy& c : copies) {
        DrawQuad q;
        q.texture = c.texture;
        q.textureRect = Rect(0, 0, float(c.texture->getWidth()), float(c.texture->getHeight()));
        q.size = q.textureRect.size;
        q.transform = AffineTransform(float(c.target.w) / q.size.width, 0, 0,
                                      float(c.target.h) / q.size.height, float(c.target.x),
                                      float(h - c.target.y - c.target.h));
        q.color = c.color;
        q.blend = c.additive ? BlendMode::Additive : BlendMode::Normal;
        list.add(q);
    }
    auto renderer = SdlRenderer::createHeadless(w, h);
    ASSERT_NE(renderer, nullptr);
    renderer->renderFrame(list, nullptr);
    const Image got = renderer->readFrame();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, 255);
    SDL_RenderClear(sdl);
    for (const Copy& c : copies) {
        const Image& image = c.texture->getImage();
        SDL_Texture* texture = SDL_CreateTexture(
            sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(texture, c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(texture, c.color.a);
        SDL_Rect to{c.target.x, c.target.y, c.target.w, c.target.h};
        SDL_RenderCopy(sdl, texture, nullptr, &to);
        SDL_RenderFlush(sdl);
        SDL_DestroyTexture(texture);
    }
    int wrong = 0, first = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto* p =
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            const Color4B want(p[0], p[1], p[2], 255);
            if (!(got.pixelAt(x, y) == want)) {
                ++wrong;
                if (first < 0) first = y * w + x;
            }
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    EXPECT_EQ(wrong, 0) << "first at pixel " << first % w << ", " << first / w;
}

// A ring: clear in the middle and the corners, in runs longer than any group of pixels blended
// together, so skipping clear texels shows if it skips too much or too little.
TEST(SoftBlendTest, HollowImagesDrawWhatSdlDraws) {
    Image ring = enginetest::everyTexelDifferent(30, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            int dx = x - 15, dy = y - 15, d = dx * dx + dy * dy;
            if (d < 49 || d > 196) ring.setPixel(x, y, Color4B(9, 9, 9, 0));
        }
    }
    const PixelRect whole{0, 0, 30, 30};
    const Case cases[] = {
        {"at its own size, faded", whole, {3, 2, 30, 30}, {255, 255, 255, 180}, true},
        {"grown, tinted", whole, {1, 1, 43, 41}, {255, 140, 90, 255}, true},
        {"shrunk, cut by the left edge", whole, {-5, 4, 21, 22}, {255, 255, 255, 99}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> want = drawnBySdl(ring, c, 48, 46);
        EXPECT_EQ(drawnHere(ring, c, 48, 46), want);
        EXPECT_EQ(drawnHere(ring, c, 48, 46, true), want) << "without the wider instructions";
    }
}

TEST(SoftBlendTest, BadRectanglesDrawNothing) {
    const Image image = enginetest::everyTexelDifferent(8, 8);
    const Case cases[] = {
        {"source past the image", {4, 0, 8, 8}, {0, 0, 8, 8}, {255, 255, 255, 200}, true},
        {"negative source", {-1, 0, 4, 4}, {0, 0, 8, 8}, {255, 255, 255, 200}, true},
        {"empty target", {0, 0, 8, 8}, {3, 3, 0, 5}, {255, 255, 255, 200}, true},
        {"wholly outside the output", {0, 0, 8, 8}, {-40, 50, 20, 20}, {255, 255, 255, 200}, true},
        {"far outside the output",
         {0, 0, 8, 8},
         {1 << 24, 1 << 24, 1 << 24, 1 << 24},
         {255, 255, 255, 200},
         true},
        {"fully transparent", {0, 0, 8, 8}, {0, 0, 16, 16}, {255, 255, 255, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* untouched =
            SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        enginetest::paintBackground(untouched);
        auto* p = static_cast<uint8_t*>(untouched->pixels);
        std::vector<uint8_t> before(p, p + untouched->pitch * 16);
        SDL_FreeSurface(untouched);
        EXPECT_EQ(drawnHere(image, c, 16, 16), before);
    }
}

// A turned quad picks each pixel's texel by dividing exactly; the wider instructions divide in
// doubles, which must round to the same texel everywhere: on turns whose quotients come out
// whole on many pixels (quarter and eighth turns at whole corners), on shrunk and grown ones, on
// quads reaching past the output and past the image's edge texels, and on one as big as a
// screen.
TEST(SoftBlendTest, TurnedQuadsPickTheSameTexelsWithWideInstructions) {
    const Image small = enginetest::everyTexelDifferent(23, 17);
    const Image big = enginetest::everyTexelDifferent(420, 420);
    auto draw = [](const Image& image, const float corners[8], const float tex[8], Color4B color,
                   int w, int h, bool baseline) {
        return drawnOnBackground(w, h, baseline, [&](SoftBlend& blend, const PixelTarget& out) {
            blend.turnedCopy(image, corners, tex, color, out);
        });
    };
    // The corners of the image's w x h texels turned by `degrees` and scaled about (cx, cy).
    auto quad = [](float w, float h, float degrees, float scale, float cx, float cy,
                   float corners[8], float tex[8], bool mirrored) {
        const float c = std::cos(degrees * 3.14159265f / 180) * scale;
        const float s = std::sin(degrees * 3.14159265f / 180) * scale;
        const float local[8] = {-w / 2, h / 2, w / 2, h / 2, w / 2, -h / 2, -w / 2, -h / 2};
        const float uv[8] = {0, h, w, h, w, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const float x = mirrored ? -local[2 * i] : local[2 * i], y = local[2 * i + 1];
            corners[2 * i] = cx + c * x - s * y;
            corners[2 * i + 1] = cy - (s * x + c * y);
            tex[2 * i] = uv[2 * i];
            tex[2 * i + 1] = uv[2 * i + 1];
        }
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    int drawn = 0;  // cases that covered any pixel (the others show nothing)
    for (int i = 0; i < 240; ++i) {
        const bool large = i % 40 == 39;
        const Image& image = large ? big : small;
        const int w = large ? 540 : 64, h = large ? 960 : 56;
        float degrees = unit(random) * 360, scale = 0.4f + unit(random) * 2.2f;
        float cx = float(w) * (unit(random) * 1.4f - 0.2f), cy = float(h) * unit(random);
        if (i % 4 == 0) {  // a whole number of eighth turns at whole corners: whole quotients
            degrees = float(45 * (i / 4 % 8));
            scale = float(1 + i / 32 % 2);
            cx = std::round(cx), cy = std::round(cy);
        }
        if (large) scale = 2.1f, cx = 270, cy = 480;
        float corners[8], tex[8];
        quad(float(image.width), float(image.height), degrees, scale, cx, cy, corners, tex,
             i % 3 == 1);
        const Color4B color = i % 2 ? Color4B(255, 255, 255, 190) : Color4B(200, 255, 120, 255);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << degrees << " degrees, scale "
                                        << scale << " at " << cx << ", " << cy);
        const std::vector<uint8_t> exact = draw(image, corners, tex, color, w, h, true);
        const std::vector<uint8_t> wide = draw(image, corners, tex, color, w, h, false);
        ASSERT_EQ(wide, exact);
        const Color4B clear(0, 0, 0, 0);
        drawn += draw(image, corners, tex, clear, w, h, true) != exact;
    }
    EXPECT_GT(drawn, 200);
}

// A quarter-turned quad (triangles, drawn by SDL) and a faded one (written here) overlap: the
// later one must end up on top either way round.
// Every width of lanes the processor has draws what one pixel at a time draws, for each kind of
// blend: rows of one pixel up to a few groups of the widest lanes and a few over, so the whole
// groups and the pixels left over after them are both drawn; clear and opaque runs included.
TEST(SoftBlendTest, EveryWidthDrawsWhatOnePixelAtATimeDraws) {
    Image image = enginetest::everyTexelDifferent(37, 9);
    for (int x = 0; x < 37; ++x) {
        image.setPixel(x, 1, Color4B(uint8_t(x * 7), 9, 9, 0));                   // clear
        image.setPixel(x, 2, Color4B(uint8_t(x * 5), uint8_t(200 - x), 3, 255));  // opaque
    }
    // Texels whose colours lie within their alpha, as premultiply() leaves them.
    Image premultiplied = image;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 37; ++x) {
            Color4B c = image.pixelAt(x, y);
            premultiplied.setPixel(
                x, y, Color4B(std::min(c.r, c.a), std::min(c.g, c.a), std::min(c.b, c.a), c.a));
        }
    }
    struct Kind {
        const char* what;
        Color4B color;
        bool blend, additive;
        SdlBlitter blitter;
    };
    const Kind kinds[] = {
        {"blended", {200, 120, 40, 170}, true, false, SdlBlitter::Generic},
        {"added", {255, 160, 90, 200}, true, true, SdlBlitter::Generic},
        {"replacing, tinted", {120, 200, 255, 140}, false, false, SdlBlitter::Generic},
        {"unscaled", {255, 255, 255, 255}, true, false, SdlBlitter::Unscaled},
    };
    const int w = 48, h = 12;
    auto drawn = [&](SoftBlend::Lanes lanes, auto draw) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        enginetest::paintBackground(surface);
        SoftBlend blend;
        blend.useLanes(lanes);
        draw(blend, PixelTarget{static_cast<uint8_t*>(surface->pixels), w, h, surface->pitch});
        auto* p = static_cast<uint8_t*>(surface->pixels);
        std::vector<uint8_t> out(p, p + surface->pitch * h);
        SDL_FreeSurface(surface);
        return out;
    };
    const std::vector<SoftBlend::Lanes> here = SoftBlend::lanesHere();
    ASSERT_EQ(here.front(), SoftBlend::Lanes::OnePixel);
    for (SoftBlend::Lanes lanes : here) {
        SCOPED_TRACE("lanes " + std::to_string(int(lanes)));
        for (int width = 1; width <= 37; ++width) {
            SCOPED_TRACE("row of " + std::to_string(width));
            const PixelRect source{0, 0, width, 9};
            const PixelRect target{3, 1, width, 9};  // at its own size: rows go straight in
            for (const Kind& k : kinds) {
                SCOPED_TRACE(k.what);
                auto copy = [&](SoftBlend& blend, const PixelTarget& out) {
                    blend.copy(image, source, target, k.color, k.blend, out, k.additive, k.blitter);
                };
                ASSERT_EQ(drawn(lanes, copy), drawn(SoftBlend::Lanes::OnePixel, copy));
            }
            Image part(width, 9, Color4B());
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < width; ++x) part.setPixel(x, y, premultiplied.pixelAt(x, y));
            }
            auto over = [&](SoftBlend& blend, const PixelTarget& out) {
                blend.blendPremultiplied(part, 3, 1, out);
            };
            ASSERT_EQ(drawn(lanes, over), drawn(SoftBlend::Lanes::OnePixel, over))
                << "premultiplied";
        }
    }
}

TEST(SoftBlendTest, KeepsDrawingOrderWithTriangles) {
    RefPtr<Texture> red = Texture::create(Image(10, 10, Color4B(255, 0, 0, 255)));
    RefPtr<Texture> blue = Texture::create(Image(10, 10, Color4B(0, 0, 255, 255)));
    DrawQuad turned;
    turned.texture = red.get();
    turned.size = Size(10, 10);
    turned.textureRect = Rect(0, 0, 10, 10);
    turned.transform = AffineTransform(0, 2, -2, 0, 30, 5);  // a quarter turn, twice the size
    turned.color = Color4B(255, 255, 255, 255);
    DrawQuad faded;
    faded.texture = blue.get();
    faded.size = Size(10, 10);
    faded.textureRect = Rect(0, 0, 10, 10);
    faded.transform = AffineTransform(1.5f, 0, 0, 1.5f, 12, 7);
    faded.color = Color4B(255, 255, 255, 128);

    for (bool fadedLast : {true, false}) {
        SCOPED_TRACE(fadedLast ? "faded on top" : "turned on top");
        DrawList list;
        list.add(fadedLast ? turned : faded);
        list.add(fadedLast ? faded : turned);
        Image image =
            SdlRenderer::renderOffscreen(list, Size(40, 40), 40, 40, Color4B(0, 0, 0, 255));
        Color4B middle = image.pixelAt(20, 20);  // covered by both
        if (fadedLast) {
            EXPECT_NEAR(middle.r, 127, 2);
            EXPECT_NEAR(middle.b, 128, 2);
        } else {
            EXPECT_EQ(middle, Color4B(255, 0, 0, 255));
        }
    }
}

}  // namespace
