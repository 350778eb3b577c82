// Turned quads that share their image, turn and scale within a frame (the shards of a line
// clear) are copies of one turned image: at whole-pixel positions the pixels are the ones SDL's
// rasteriser draws for each quad, byte for byte, whatever the turn, scale, mirror, tint or
// opacity; elsewhere each lands at the nearest whole pixel. A turn no other quad shares is drawn
// where SDL's triangles would draw it, pixel for pixel.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/RefPtr.h"
#include "engine/pixels/SoftBlend.h"
#include "engine/render/DrawList.h"
#include "engine/render/PatternImages.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TurnedCopies.h"

using namespace eng;

namespace {

const Color4B kBackground(20, 40, 90, 255);

// Soft edges and every texel different: a texel picked in the wrong place, or a pixel covered
// or blended differently, shows.
Image shard(int w, int h) {
    return enginetest::patternImage(w, h, [w, h](int x, int y) {
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        return Color4B(uint8_t(x * 13 + 7), uint8_t(y * 17 + 3), uint8_t(200 - x * 5),
                       uint8_t(std::min(255, 60 + edge * 70)));
    });
}

DrawQuad turnedQuad(Texture* t, float degrees, float scale, bool mirrored, float x, float y,
                    Color4B color) {
    DrawQuad q;
    q.texture = t;
    q.size = Size(float(t->getWidth()), float(t->getHeight()));
    q.textureRect = Rect(0, 0, q.size.width, q.size.height);
    q.transform = AffineTransform(mirrored ? -scale : scale, 0, 0, scale, 0, 0)
                      .concat(AffineTransform::rotation(degrees))
                      .concat(AffineTransform(1, 0, 0, 1, x, y));
    q.color = color;
    return q;
}

Image draw(const DrawList& list) {
    return SdlRenderer::renderOffscreen(list, Size(120, 100), 120, 100, kBackground);
}

TEST(TurnedCopyTest, SharedTurnsAreTheRasterisersPixelsAtWholePixels) {
    RefPtr<Texture> texture = Texture::create(shard(14, 10));
    struct Case {
        float degrees, scale;
        bool mirrored;
        Color4B color;
    };
    const Case cases[] = {
        {30, 1, false, Color4B(255, 255, 255, 255)},
        {137, 1.4f, false, Color4B(255, 255, 255, 180)},
        {200, 0.7f, true, Color4B(255, 120, 60, 255)},
        {89.5f, 2.2f, false, Color4B(90, 255, 200, 90)},
        {90, 1, false, Color4B(255, 255, 255, 255)},  // two corners line up: a fan
        {333, 1.1f, true, Color4B(255, 255, 255, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, scale " << c.scale);
        // Three quads of one look at whole pixels: one image, three copies.
        const Vec2 at[3] = {Vec2(25, 30), Vec2(70, 62), Vec2(96, 21)};
        DrawList shared;
        for (const Vec2& p : at) {
            shared.add(
                turnedQuad(texture.get(), c.degrees, c.scale, c.mirrored, p.x, p.y, c.color));
        }
        const Image got = draw(shared);
        // Each on its own, the rasteriser's; drawn one over the other in the same order.
        DrawList one;
        Image want(120, 100, kBackground);
        {
            DrawList each;
            each.add(turnedQuad(texture.get(), c.degrees, c.scale, c.mirrored, at[0].x, at[0].y,
                                c.color));
            Image a = draw(each);
            // The quads do not overlap: their pixels differ from the background only near them.
            want = a;
            for (int k = 1; k < 3; ++k) {
                DrawList only;
                only.add(turnedQuad(texture.get(), c.degrees, c.scale, c.mirrored, at[k].x, at[k].y,
                                    c.color));
                Image b = draw(only);
                for (int y = 0; y < 100; ++y) {
                    for (int x = 0; x < 120; ++x) {
                        if (b.pixelAt(x, y) != kBackground) want.setPixel(x, y, b.pixelAt(x, y));
                    }
                }
            }
        }
        int differing = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 120; ++x) differing += got.pixelAt(x, y) != want.pixelAt(x, y);
        }
        EXPECT_EQ(differing, 0);
    }
}

// Off whole pixels a shared quad lands at the nearest one: the picture is the one at that
// pixel, and a turn only one quad has stays exactly where SDL puts it.
TEST(TurnedCopyTest, OffWholePixelsTheyLandAtTheNearestAndLoneTurnsStaySdls) {
    RefPtr<Texture> texture = Texture::create(shard(14, 10));
    const Color4B color(255, 230, 200, 200);
    DrawList offset, rounded;
    offset.add(turnedQuad(texture.get(), 41, 1.3f, false, 30.3f, 40.6f, color));
    offset.add(turnedQuad(texture.get(), 41, 1.3f, false, 80.7f, 50.2f, color));
    rounded.add(turnedQuad(texture.get(), 41, 1.3f, false, 30, 41, color));
    rounded.add(turnedQuad(texture.get(), 41, 1.3f, false, 81, 50, color));
    EXPECT_EQ(draw(offset).pixels, draw(rounded).pixels);

    // A lone turn at a fraction of a pixel: SDL's triangles, not moved.
    DrawList lone, loneRounded;
    lone.add(turnedQuad(texture.get(), 41, 1.3f, false, 30.3f, 40.6f, color));
    loneRounded.add(turnedQuad(texture.get(), 41, 1.3f, false, 30, 41, color));
    EXPECT_NE(draw(lone).pixels, draw(loneRounded).pixels);
}

}  // namespace

namespace {

// A smooth image: neighbouring texels differ by at most two levels a channel.
Image gradient(int w, int h) {
    return enginetest::patternImage(w, h, [](int x, int y) {
        return Color4B(uint8_t(x * 2 + 10), uint8_t(y * 2 + 20), uint8_t(150 + (x + y) % 2),
                       uint8_t(120 + x + y / 2));
    });
}

// The quad as SDL's own triangles draw it over the background, corners through the same
// transform (design units are pixels, y up).
Image bySdl(const DrawQuad& q, int w, int h) {
    auto r = SdlRenderer::createHeadless(w, h);
    DrawList none;
    DrawQuad back;
    back.size = Size(float(w), float(h));
    back.color = kBackground;
    none.add(back);
    r->renderFrame(none, nullptr);
    SDL_Renderer* sdl = r->sdlRenderer();
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       q.texture->getWidth(), q.texture->getHeight());
    SDL_UpdateTexture(t, nullptr, q.texture->getImage().pixels.data(), q.texture->getWidth() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (q.flipX) std::swap(u0, u1);
    const Vec2 local[4] = {Vec2(0, 0), Vec2(q.size.width, 0), Vec2(q.size.width, q.size.height),
                           Vec2(0, q.size.height)};
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = q.transform.apply(local[i]);
        v[i] = {{p.x, float(h) - p.y}, c, uv[i]};
    }
    const int two[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, t, v, 4, two, 6);
    SDL_RenderFlush(sdl);
    Image out = r->readFrame();
    SDL_DestroyTexture(t);
    return out;
}

// Turned quads no other quad shares (the banner's rays, a lone shard) are drawn directly, as
// SDL's software renderer draws triangles: the same pixels covered, the same texels, blended as
// SDL blends.
TEST(TurnedCopyTest, LoneTurnsAreSdlsPixels) {
    RefPtr<Texture> texture = Texture::create(gradient(60, 44));
    struct Case {
        float degrees, scale;
        bool mirrored;
        Color4B color;
    };
    const Case cases[] = {
        {17, 1.5f, false, Color4B(255, 255, 255, 255)},
        {-128, 1.2f, false, Color4B(255, 200, 120, 170)},
        {71, 1.9f, true, Color4B(255, 255, 255, 230)},
        {203, 0.35f, false, Color4B(120, 255, 255, 200)},  // small: SDL's own once
        {-40, 0.6f, true, Color4B(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, scale " << c.scale);
        DrawQuad q = turnedQuad(texture.get(), c.degrees, c.scale, c.mirrored, 0, 0, c.color);
        // About the image's centre, which lands on (60.3, 50.6).
        q.transform =
            AffineTransform(1, 0, 0, 1, -30, -22)
                .concat(AffineTransform(c.mirrored ? -c.scale : c.scale, 0, 0, c.scale, 0, 0))
                .concat(AffineTransform::rotation(c.degrees))
                .concat(AffineTransform(1, 0, 0, 1, 60.3f, 50.6f));
        DrawList list;
        list.add(q);
        const Image got = draw(list);
        const Image want = bySdl(q, 120, 100);
        int covered = 0, differing = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 120; ++x) {
                covered += want.pixelAt(x, y) != kBackground;
                differing += got.pixelAt(x, y) != want.pixelAt(x, y);
            }
        }
        ASSERT_GT(covered, int(60 * 44 * c.scale * c.scale / 2));
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace

namespace {

// A texture given new pixels: the shared turned image is drawn again from them.
TEST(TurnedCopyTest, NewPixelsMakeANewTurnedImage) {
    RefPtr<Texture> texture = Texture::create(shard(14, 10));
    const Color4B white(255, 255, 255, 255);
    auto frame = [&](SdlRenderer& r) {
        DrawList list;
        list.add(turnedQuad(texture.get(), 33, 1.2f, false, 30, 40, white));
        list.add(turnedQuad(texture.get(), 33, 1.2f, false, 80, 60, white));
        r.invalidateFrame();
        r.renderFrame(list, nullptr);
        return r.readFrame();
    };
    auto kept = SdlRenderer::createHeadless(120, 100);
    frame(*kept);
    Image other = shard(14, 10);
    for (auto& byte : other.pixels) byte = uint8_t(255 - byte);
    texture->setImage(other);
    auto fresh = SdlRenderer::createHeadless(120, 100);
    EXPECT_EQ(frame(*kept).pixels, frame(*fresh).pixels);
}

// A turn one cell's shards take another's take a frame or two later: a turned image outlives
// the frames it is not drawn in for kKeepFrames frames, and goes after that.
TEST(TurnedCopyTest, TurnedImagesAreKeptForAFewFramesUnused) {
    RefPtr<Texture> texture = Texture::create(shard(14, 10));
    const DrawQuad quad =
        turnedQuad(texture.get(), 33, 1.2f, false, 30, 40, Color4B(255, 255, 255, 255));
    TurnedCopies turned;
    SoftBlend soft;
    TurnedCopies::Key key;
    ASSERT_TRUE(TurnedCopies::keyFor(quad, 1, 1, 100, key));
    const TurnedCopies::Turned* made = turned.find(key, soft);
    ASSERT_NE(made, nullptr);
    for (unsigned i = 0; i < TurnedCopies::kKeepFrames; ++i) {
        turned.endFrame();
        EXPECT_EQ(turned.imageCount(), 1u) << "dropped " << i + 1 << " frames after its last use";
    }
    EXPECT_EQ(turned.find(key, soft), made) << "found again, not drawn again";
    for (unsigned i = 0; i <= TurnedCopies::kKeepFrames; ++i) turned.endFrame();
    EXPECT_EQ(turned.imageCount(), 0u);
}

}  // namespace
