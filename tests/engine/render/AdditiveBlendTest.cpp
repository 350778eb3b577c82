// Additive quads (glows, sparks) come out as SDL's own additive drawing, whichever path the quad
// takes: an upright copy, a tinted or faded one, a turned one through the triangles, a flat one.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/PatternImages.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

constexpr int kSize = 64;
const Color4B kBackground(60, 90, 200, 255);

// A spark: bright at the centre, soft alpha towards the edge, black in the corners.
Image spark(int w, int h) {
    return enginetest::patternImage(w, h, [w, h](int x, int y) {
        int d = std::abs(2 * x - w) + std::abs(2 * y - h);
        uint8_t alpha = uint8_t(std::max(0, 255 - d * 255 / (w + h)));
        return d > w ? Color4B(0, 0, 0, 255)
                     : Color4B(250, uint8_t(120 + x * 4), uint8_t(y * 7), alpha);
    });
}

// SDL's software renderer drawing `image` at `to` (output pixels) with SDL_BLENDMODE_ADD,
// over the background; null image: a flat rectangle of `color`.
Image drawnBySdl(const Image* image, const SDL_Rect& to, const Color4B& color) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(renderer);
    SDL_Texture* texture = nullptr;
    if (image) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    image->width, image->height);
        SDL_UpdateTexture(texture, nullptr, image->pixels.data(), image->width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_RenderCopy(renderer, texture, nullptr, &to);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer, &to);
    }
    SDL_RenderFlush(renderer);
    Image out(kSize, kSize);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), kSize * 4);
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return out;
}

// The same quad through our renderer: design units are pixels, y up.
Image drawnByUs(Texture* texture, const SDL_Rect& to, const Color4B& color, BlendMode blend) {
    DrawQuad q;
    q.texture = texture;
    q.size = Size(float(to.w), float(to.h));
    if (texture)
        q.textureRect = Rect(0, 0, float(texture->getWidth()), float(texture->getHeight()));
    q.transform = AffineTransform::translation(float(to.x), float(kSize - to.y - to.h));
    q.color = color;
    q.blend = blend;
    DrawList list;
    list.add(q);
    return SdlRenderer::renderOffscreen(list, Size(kSize, kSize), kSize, kSize, kBackground);
}

int differingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) n += !(a.pixelAt(x, y) == b.pixelAt(x, y));
    }
    return n;
}

TEST(AdditiveBlendTest, UprightQuadsDrawWhatSdlDrawsAdditively) {
    struct Case {
        const char* what;
        bool textured;
        SDL_Rect to;
        Color4B color;
    };
    const Case cases[] = {
        {"own size", true, {10, 12, 24, 24}, Color4B(255, 255, 255, 255)},
        {"tinted and faded", true, {10, 12, 24, 24}, Color4B(255, 160, 40, 150)},
        {"scaled up", true, {4, 6, 50, 40}, Color4B(255, 255, 255, 200)},
        {"cut by the edge", true, {44, 50, 24, 24}, Color4B(255, 255, 255, 255)},
        {"flat", false, {8, 8, 30, 20}, Color4B(200, 100, 30, 128)},
        {"flat and opaque", false, {8, 8, 30, 20}, Color4B(200, 100, 30, 255)},
    };
    RefPtr<Texture> texture = Texture::create(spark(24, 24));
    const Image image = texture->getImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image expected = drawnBySdl(c.textured ? &image : nullptr, c.to, c.color);
        Image ours =
            drawnByUs(c.textured ? texture.get() : nullptr, c.to, c.color, BlendMode::Additive);
        EXPECT_EQ(differingPixels(ours, expected), 0);
        // And it is not what plain blending gives: the glow brightens what is under it.
        Image blended =
            drawnByUs(c.textured ? texture.get() : nullptr, c.to, c.color, BlendMode::Normal);
        EXPECT_GT(differingPixels(blended, expected), 0);
    }
}

TEST(AdditiveBlendTest, TurnedQuadsAddTheirLightAndLeaveTheRestAlone) {
    // A white square turned 45 degrees at half opacity: every covered pixel gains half of
    // white (SDL's additive rule: dst + src * alpha, capped at 255), the rest keeps the
    // background, and nothing gets darker.
    RefPtr<Texture> texture = Texture::create(Image(20, 20, Color4B(255, 255, 255, 255)));
    DrawQuad q;
    q.texture = texture.get();
    q.size = Size(20, 20);
    q.textureRect = Rect(0, 0, 20, 20);
    q.transform = AffineTransform::translation(-10, -10)
                      .concat(AffineTransform::rotation(45))
                      .concat(AffineTransform::translation(32, 32));
    q.color = Color4B(255, 255, 255, 128);
    q.blend = BlendMode::Additive;
    DrawList list;
    list.add(q);
    Image image = SdlRenderer::renderOffscreen(list, Size(kSize, kSize), kSize, kSize, kBackground);

    auto added = [](uint8_t under) { return uint8_t(std::min(255, under + 255 * 128 / 255)); };
    const Color4B lit(added(kBackground.r), added(kBackground.g), added(kBackground.b), 255);
    Color4B centre = image.pixelAt(32, 32);
    EXPECT_NEAR(centre.r, lit.r, 1);
    EXPECT_NEAR(centre.g, lit.g, 1);
    EXPECT_EQ(centre.b, 255) << "capped, not wrapped";
    EXPECT_EQ(image.pixelAt(2, 2), kBackground);
    EXPECT_EQ(image.pixelAt(32 + 12, 32 + 12), kBackground) << "a corner of the upright square";
    int lighter = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Color4B p = image.pixelAt(x, y);
            ASSERT_TRUE(p.r >= kBackground.r && p.g >= kBackground.g && p.b >= kBackground.b)
                << "darker at " << x << "," << y;
            lighter += !(p == kBackground);
        }
    }
    // About the square's area (400 pixels), give or take its outline.
    EXPECT_NEAR(lighter, 400, 60);
}

}  // namespace
