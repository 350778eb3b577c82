// Translucent and additive upright rectangles (a scene change's fade) are blended copies of a
// tile of their colour: the pixels are the ones SDL's triangles drew for them, byte for byte, over
// every background level. Rectangles with fractional edges stay SDL's triangles, whose edges
// the fill could not follow.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

constexpr int kW = 64, kH = 48;

// Every pixel a different colour, all 256 levels met.
Image background() {
    Image image(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            int i = y * kW + x;
            image.setPixel(x, y, Color4B(uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 255));
        }
    }
    return image;
}

DrawQuad backgroundQuad(Texture* t) {
    DrawQuad q;
    q.texture = t;
    q.textureRect = Rect(0, 0, kW, kH);
    q.size = Size(kW, kH);
    return q;
}

// What SDL's triangles give for the rectangle (x, y, w, h) in output pixels, drawn after the
// background: the way these quads were drawn before, as a fan around the centre.
Image byTriangles(SdlRenderer& r, Texture* back, float x, float y, float w, float h, Color4B c,
                  BlendMode blend) {
    DrawList list;
    list.add(backgroundQuad(back));
    r.invalidateFrame();
    r.renderFrame(list, nullptr);
    SDL_Renderer* sdl = r.sdlRenderer();
    SDL_SetRenderDrawBlendMode(
        sdl, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_Color col{c.r, c.g, c.b, c.a};
    SDL_Vertex v[5] = {{{x, y}, col, {0, 0}},
                       {{x + w, y}, col, {0, 0}},
                       {{x + w, y + h}, col, {0, 0}},
                       {{x, y + h}, col, {0, 0}},
                       {{x + w / 2, y + h / 2}, col, {0, 0}}};
    const int fan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(sdl, nullptr, v, 5, fan, 12);
    SDL_RenderFlush(sdl);
    return r.readFrame();
}

TEST(BlendedFillTest, CoversTheTrianglesPixelsWithTheirColours) {
    auto renderer = SdlRenderer::createHeadless(kW, kH);
    auto reference = SdlRenderer::createHeadless(kW, kH);
    ASSERT_TRUE(renderer && reference);
    RefPtr<Texture> back(Texture::create(background()));
    struct Case {
        float x, y, w, h;
        Color4B color;
        BlendMode blend;
    };
    const Case cases[] = {
        {0, 0, kW, kH, Color4B(0, 0, 0, 128), BlendMode::Normal},  // a fade half way
        {0, 0, kW, kH, Color4B(0, 0, 0, 1), BlendMode::Normal},
        {0, 0, kW, kH, Color4B(255, 255, 255, 254), BlendMode::Normal},
        {3.4f, 5.5f, 20.2f, 11.49f, Color4B(200, 40, 90, 77), BlendMode::Normal},
        {-6.7f, -2.5f, 30.5f, 70, Color4B(10, 250, 130, 200), BlendMode::Normal},
        {40.6f, 30.5f, 40, 40, Color4B(90, 90, 255, 160), BlendMode::Additive},
        {5, 7, 21, 13, Color4B(200, 40, 90, 77), BlendMode::Normal},
        {-9, -3, 31, 70, Color4B(10, 250, 130, 200), BlendMode::Normal},
        {40, 30, 40, 40, Color4B(90, 90, 255, 160), BlendMode::Additive},
        {0, 0, kW, kH, Color4B(255, 128, 0, 99), BlendMode::Additive},
        {10.5f, 10.5f, 0.4f, 8, Color4B(255, 0, 0, 200), BlendMode::Normal},  // no pixel centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h
                                        << " alpha " << int(c.color.a));
        DrawList list;
        list.add(backgroundQuad(back.get()));
        DrawQuad fill;
        fill.size = Size(c.w, c.h);
        // Design y is up: the quad's bottom edge is kH - (y + h).
        fill.transform = AffineTransform::translation(c.x, float(kH) - (c.y + c.h));
        fill.color = c.color;
        fill.blend = c.blend;
        list.add(fill);
        renderer->renderFrame(list, nullptr);
        const Image got = renderer->readFrame();
        const Image want =
            byTriangles(*reference, back.get(), c.x, c.y, c.w, c.h, c.color, c.blend);
        const Image plain = background();
        int covered = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                Color4B g = got.pixelAt(x, y), w = want.pixelAt(x, y), b = plain.pixelAt(x, y);
                const bool wantTouched = w != b;
                ASSERT_EQ(g, w) << x << "," << y;
                covered += wantTouched;
            }
        }
        if (c.w < 1) {
            EXPECT_EQ(covered, 0);
        }
    }
}

}  // namespace
