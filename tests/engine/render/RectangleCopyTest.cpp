// Upright quads drawn by the software renderer as rectangle copies: exact texels, tint and
// opacity as blending gives them, opaque images copied, edges that meet, pre-scaled copies that
// look like scaling while drawing and never outlive the pixels they were made from.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/sdl/ScaledCopies.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

const Color4B kWhite(255, 255, 255, 255);
const Color4B kBackground(40, 80, 120, 255);

// Every texel different, so a neighbouring texel drawn in its place shows.
Image gradient(int w, int h, uint8_t alpha = 255) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, Color4B(uint8_t(x * 7 + 3), uint8_t(y * 9 + 5), 77, alpha));
        }
    }
    return image;
}

// The texture rectangle `part` drawn over the design rectangle (x, y, w, h); no view, so one
// unit is one pixel and pixel row = output height - y.
DrawQuad quad(Texture* texture, float x, float y, float w, float h, Color4B color = kWhite,
              Rect part = Rect()) {
    DrawQuad q;
    q.texture = texture;
    q.textureRect =
        part.size.width > 0 ? part : Rect(0, 0, texture->getWidth(), texture->getHeight());
    q.size = q.textureRect.size;
    q.transform = AffineTransform(w / q.size.width, 0, 0, h / q.size.height, x, y);
    q.color = color;
    return q;
}

DrawQuad fill(float w, float h, Color4B color) {
    DrawQuad q;
    q.size = Size(w, h);
    q.color = color;
    return q;
}

// Straight alpha over an opaque pixel, in whole numbers as SDL blends (to within one step).
Color4B over(Color4B src, Color4B dst) {
    auto mix = [&](int s, int d) { return uint8_t(s * src.a / 255 + d * (255 - src.a) / 255); };
    return Color4B(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255);
}

Color4B modulate(Color4B texel, Color4B color) {
    auto m = [](int a, int b) { return uint8_t(a * b / 255); };
    return Color4B(m(texel.r, color.r), m(texel.g, color.g), m(texel.b, color.b),
                   m(texel.a, color.a));
}

void expectNear(Color4B got, Color4B want, int tolerance, const std::string& what) {
    SCOPED_TRACE(testing::Message()
                 << what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                 << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b));
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST(RectangleCopyTest, ImageAtItsOwnSizeIsCopiedTexelForTexel) {
    RefPtr<Texture> texture = Texture::create(gradient(24, 16));
    struct Case {
        const char* what;
        Rect part;
    };
    for (const Case& c :
         {Case{"whole image", Rect(0, 0, 24, 16)}, Case{"atlas cell", Rect(8, 4, 8, 10)}}) {
        SCOPED_TRACE(c.what);
        auto renderer = SdlRenderer::createHeadless(40, 30);
        ASSERT_NE(renderer, nullptr);
        const int w = int(c.part.size.width), h = int(c.part.size.height);
        DrawList list;
        list.add(quad(texture.get(), 5, 7, float(w), float(h), kWhite, c.part));
        renderer->renderFrame(list, nullptr);
        Image frame = renderer->readFrame();
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Color4B texel = texture->getImage().pixelAt(int(c.part.getMinX()) + x,
                                                            int(c.part.getMinY()) + y);
                wrong += !(frame.pixelAt(5 + x, 30 - 7 - h + y) == texel);
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << w * h << " texels";
        EXPECT_EQ(frame.pixelAt(4, 30 - 7 - 1), Color4B::BLACK) << "left of the image";
        EXPECT_EQ(frame.pixelAt(5 + w, 30 - 7 - 1), Color4B::BLACK) << "right of the image";
    }
}

// Drawn twice as large, three frames running: the first scales while copying, the later ones
// draw from the pre-scaled copy; all must give the same blend.
TEST(RectangleCopyTest, TintAndOpacityBlendAsBeforeWhetherScaledOrFromTheScaledCopy) {
    const Color4B opaque(200, 100, 50, 255), half(200, 100, 50, 128);
    struct Case {
        const char* what;
        Color4B texel;
        Color4B color;  // tint and opacity of the quad
    };
    const Case cases[] = {
        {"opaque image", opaque, kWhite},
        {"opaque image, tinted", opaque, Color4B(128, 255, 0, 255)},
        {"opaque image at half opacity", opaque, Color4B(255, 255, 255, 128)},
        {"translucent image", half, kWhite},
        {"translucent image, tinted, faded", half, Color4B(255, 0, 255, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Texture> texture = Texture::create(Image(16, 16, c.texel));
        auto renderer = SdlRenderer::createHeadless(64, 64);
        ASSERT_NE(renderer, nullptr);
        DrawList list;
        list.add(fill(64, 64, kBackground));
        list.add(quad(texture.get(), 10, 10, 32, 32, c.color));
        const Color4B want = over(modulate(c.texel, c.color), kBackground);
        for (int frame = 0; frame < 3; ++frame) {
            renderer->renderFrame(list, nullptr);
            expectNear(renderer->readPixel(26, 38), want, 1,
                       "inside, frame " + std::to_string(frame));
            expectNear(renderer->readPixel(5, 5), kBackground, 0, "outside");
        }
    }
}

TEST(RectangleCopyTest, OneTransparentTexelKeepsAnImageBlended) {
    Image image(16, 16, Color4B(200, 100, 50, 255));
    image.setPixel(0, 0, Color4B::TRANSPARENT);
    RefPtr<Texture> texture = Texture::create(image);
    auto renderer = SdlRenderer::createHeadless(32, 32);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    list.add(fill(32, 32, kBackground));
    list.add(quad(texture.get(), 0, 16, 16, 16));  // top left quarter of the output
    renderer->renderFrame(list, nullptr);
    expectNear(renderer->readPixel(0, 0), kBackground, 0, "the transparent texel");
    expectNear(renderer->readPixel(8, 8), Color4B(200, 100, 50, 255), 0, "the rest");
}

// SDL keeps tint and opacity on the texture; one quad's must not stay for the next quad of the
// same image, whether that one is copied or drawn as triangles (turned).
TEST(RectangleCopyTest, TintOfOneQuadDoesNotStayForTheNext) {
    RefPtr<Texture> texture = Texture::create(Image(10, 10, Color4B(200, 200, 200, 255)));
    auto renderer = SdlRenderer::createHeadless(40, 10);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    list.add(quad(texture.get(), 0, 0, 10, 10, Color4B(255, 0, 0, 128)));
    DrawQuad turned = quad(texture.get(), 10, 10, 10, 10);
    turned.transform = AffineTransform::rotation(90).concat(AffineTransform::translation(10, 10));
    list.add(turned);
    list.add(quad(texture.get(), 30, 0, 10, 10));
    renderer->renderFrame(list, nullptr);
    expectNear(renderer->readPixel(5, 5), Color4B(100, 0, 0, 255), 1, "tinted, half opacity");
    expectNear(renderer->readPixel(15, 5), Color4B(200, 200, 200, 255), 0, "turned, plain");
    expectNear(renderer->readPixel(35, 5), Color4B(200, 200, 200, 255), 0, "upright, plain");
}

// A row of cells 52.5 pixels apart, from a fractional start: each pixel is covered once.
// Half-transparent white over black shows a gap as black and an overlap as brighter.
TEST(RectangleCopyTest, NeighboursAtFractionalPositionsMeetWithoutGapOrOverlap) {
    RefPtr<Texture> texture = Texture::create(Image(70, 70, Color4B(255, 255, 255, 128)));
    auto renderer = SdlRenderer::createHeadless(540, 80);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    for (int i = 0; i < 10; ++i) {
        list.add(quad(texture.get(), 3.3f + 52.5f * i, 10.6f, 52.5f, 52.5f));
    }
    for (int frame = 0; frame < 2; ++frame) {  // scaled while copying, then the scaled copy
        renderer->renderFrame(list, nullptr);
        Image image = renderer->readFrame();
        const int first = 3, last = 3 + 525 - 1;  // pixel centres inside [3.3, 528.3)
        int gaps = 0, overlaps = 0;
        for (int x = 0; x < 540; ++x) {
            int v = image.pixelAt(x, 40).r;
            bool inside = x >= first && x <= last;
            gaps += inside && v < 120;
            overlaps += v > 136;
            if (!inside) {
                EXPECT_EQ(v, 0) << "x " << x << ", frame " << frame;
            }
        }
        EXPECT_EQ(gaps, 0) << "frame " << frame;
        EXPECT_EQ(overlaps, 0) << "frame " << frame;
    }
}

TEST(RectangleCopyTest, ScaledCopyLooksExactlyLikeScalingWhileDrawing) {
    // Shrunk to three quarters, one quad inside the output and one half outside it.
    RefPtr<Texture> texture = Texture::create(gradient(37, 23));
    auto renderer = SdlRenderer::createHeadless(60, 40);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    list.add(quad(texture.get(), 2.4f, 3.1f, 27.75f, 17.25f));
    list.add(quad(texture.get(), 45.2f, 25.7f, 27.75f, 17.25f));
    renderer->renderFrame(list, nullptr);
    Image scaledWhileDrawing = renderer->readFrame();
    for (int frame = 1; frame < 3; ++frame) {
        renderer->renderFrame(list, nullptr);
        Image image = renderer->readFrame();
        EXPECT_EQ(image.pixels, scaledWhileDrawing.pixels) << "frame " << frame;
    }
}

TEST(RectangleCopyTest, ScaledCopyNeverOutlivesThePixelsItWasMadeFrom) {
    auto renderer = SdlRenderer::createHeadless(40, 40);
    ASSERT_NE(renderer, nullptr);
    auto drawTwice = [&](Texture* texture) {
        DrawList list;
        list.add(quad(texture, 0, 0, 40, 40));  // 16 x 16 scaled up: a scaled copy is kept
        renderer->renderFrame(list, nullptr);
        renderer->renderFrame(list, nullptr);
        return renderer->readPixel(20, 20);
    };
    RefPtr<Texture> texture = Texture::create(Image(16, 16, Color4B(255, 0, 0, 255)));
    EXPECT_EQ(drawTwice(texture.get()), Color4B(255, 0, 0, 255));
    texture->setImage(Image(16, 16, Color4B(0, 255, 0, 255)));
    EXPECT_EQ(drawTwice(texture.get()), Color4B(0, 255, 0, 255)) << "new pixels, same size";
    // A texture made right after another died usually gets its address: the copy made from
    // the dead one's pixels must not be found for it.
    for (int i = 0; i < 4; ++i) {
        texture = nullptr;
        AutoreleasePool::instance().drain();
        texture = Texture::create(Image(16, 16, Color4B(0, 0, uint8_t(255 - i), 255)));
        EXPECT_EQ(drawTwice(texture.get()), Color4B(0, 0, uint8_t(255 - i), 255)) << i;
    }
}

TEST(RectangleCopyTest, CopiesAreKeptForSizesAskedForAgainAndDroppedWhenUnused) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        RefPtr<Texture> texture = Texture::create(Image(16, 16, kWhite));
        const PixelRect whole{0, 0, 16, 16};
        ScaledCopies copies(sdl);
        // An animation: every frame another size, none asked for twice.
        for (int size = 20; size < 40; ++size) {
            EXPECT_EQ(copies.find(texture.get(), whole, size, size), nullptr);
            copies.endFrame();
        }
        EXPECT_EQ(copies.copyCount(), 0u);

        EXPECT_EQ(copies.find(texture.get(), whole, 12, 12), nullptr);
        SDL_Texture* copy = copies.find(texture.get(), whole, 12, 12);
        ASSERT_NE(copy, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 12);
        EXPECT_EQ(h, 12);
        for (unsigned i = 0; i < ScaledCopies::kKeepFrames; ++i) {
            EXPECT_EQ(copies.find(texture.get(), whole, 12, 12), copy);
            copies.endFrame();
        }
        for (unsigned i = 0; i < ScaledCopies::kKeepFrames + 16; ++i) copies.endFrame();
        EXPECT_EQ(copies.copyCount(), 0u) << "unused for longer than it keeps copies";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// On our own surface the copies are only counted, never made; which quads are drawn as copies
// must not change with that (it decides how they are blended): the same answers, the same budget.
TEST(RectangleCopyTest, CopiesCountedWithoutBeingMadeFollowTheSameRules) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    for (bool makeCopies : {true, false}) {
        SCOPED_TRACE(makeCopies ? "made" : "counted");
        RefPtr<Texture> texture = Texture::create(Image(16, 16, kWhite));
        const PixelRect whole{0, 0, 16, 16};
        ScaledCopies copies(sdl);
        auto ask = [&](int w, int h) {
            return copies.drawnAsCopy(texture.get(), whole, w, h, makeCopies);
        };
        for (int size = 20; size < 30; ++size) {
            EXPECT_FALSE(ask(size, size)) << "seen once: " << size;
            copies.endFrame();
        }
        EXPECT_FALSE(ask(12, 12));
        EXPECT_TRUE(ask(12, 12)) << "asked for again";
        // Most of the budget in one copy; then one that fits exactly and one that does not.
        EXPECT_FALSE(ask(2048, 1536));
        EXPECT_TRUE(ask(2048, 1536));
        EXPECT_FALSE(ask(1012, 1036));
        EXPECT_TRUE(ask(1012, 1036)) << "the rest of the budget exactly";
        EXPECT_FALSE(ask(4, 4));
        EXPECT_FALSE(ask(4, 4)) << "over the budget";
        EXPECT_EQ(copies.copyCount(), makeCopies ? 3u : 0u);
        EXPECT_EQ(copies.countedCount(), makeCopies ? 0u : 3u);
        // New pixels: asked for as if never before, the budget given back.
        texture->setImage(Image(16, 16, kBackground));
        EXPECT_FALSE(ask(2048, 1536));
        EXPECT_FALSE(ask(4, 4));
        EXPECT_TRUE(ask(4, 4)) << "the old copies' pixels given back";
        for (unsigned i = 0; i < ScaledCopies::kKeepFrames + 16; ++i) copies.endFrame();
        EXPECT_EQ(copies.copyCount() + copies.countedCount(), 0u) << "unused for too long";
        EXPECT_FALSE(ask(4, 4)) << "dropped, so as if never asked for";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// The screen has no transparency; an image drawn off-screen keeps its own.
TEST(RectangleCopyTest, ScreenFrameIsOpaqueAndOffscreenImagesKeepTheirAlpha) {
    Image soft = gradient(20, 20, 90);
    RefPtr<Texture> texture = Texture::create(soft);
    DrawList list;
    list.add(fill(20, 20, kBackground));
    list.add(quad(texture.get(), 0, 0, 20, 20));
    list.add(quad(texture.get(), 0, 0, 20, 20, Color4B(255, 255, 255, 77)));
    auto renderer = SdlRenderer::createHeadless(20, 20);
    ASSERT_NE(renderer, nullptr);
    renderer->renderFrame(list, nullptr);
    Image frame = renderer->readFrame();
    int seeThrough = 0;
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) seeThrough += frame.pixels[i] != 255;
    EXPECT_EQ(seeThrough, 0);
    EXPECT_EQ(renderer->readPixel(3, 3).a, 255);

    DrawList alone;
    alone.add(quad(texture.get(), 0, 0, 10, 10));
    Image image = renderer->renderToImage(alone, Size(20, 20), 20, 20, Color4B::TRANSPARENT);
    EXPECT_EQ(image.pixelAt(15, 5).a, 0) << "not drawn: still clear";
    EXPECT_NEAR(image.pixelAt(5, 15).a, 90, 1) << "drawn once over clear";
}

}  // namespace
