// Turned quads keep their turn in the software renderer whatever the angle: two triangles for a
// plain turn, and never a pair SDL could take for an upright rectangle (which would lose a
// quarter turn or a mirror).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

const Color4B kLeft(0, 200, 0, 255);
const Color4B kRight(230, 220, 0, 255);
const Color4B kBackground(20, 20, 90, 255);

Image halves(int w, int h) {
    Image image(w, h, kRight);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w / 2; ++x) image.setPixel(x, y, kLeft);
    }
    return image;
}

TEST(TurnedQuadTest, EveryTurnAndMirrorShowsBothHalvesWhereTheyBelong) {
    struct Case {
        float degrees;
        bool mirrored;
    };
    const Case cases[] = {{30, false},  {89.9999f, false}, {90, false},  {135, false},
                          {180, false}, {270, false},      {300, false}, {0.0001f, true},
                          {90, true},   {200, true}};
    RefPtr<Texture> texture = Texture::create(halves(40, 24));
    const float cx = 50, cy = 50;  // where the quad's centre lands, design units = pixels
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.degrees << " degrees" << (c.mirrored ? ", mirrored" : ""));
        // Local (x, y) -> centre + turn(mirror(x - 20, y - 12)).
        AffineTransform toCentre(c.mirrored ? -1.f : 1.f, 0, 0, 1, c.mirrored ? 20.f : -20.f, -12);
        AffineTransform transform = toCentre.concat(AffineTransform::rotation(c.degrees))
                                        .concat(AffineTransform(1, 0, 0, 1, cx, cy));
        DrawQuad q;
        q.texture = texture.get();
        q.size = Size(40, 24);
        q.textureRect = Rect(0, 0, 40, 24);
        q.transform = transform;
        q.color = Color4B(255, 255, 255, 255);
        DrawList list;
        list.add(q);
        Image image = SdlRenderer::renderOffscreen(list, Size(100, 100), 100, 100, kBackground);
        // The middle of each half and a point well outside the quad, through the same transform
        // (texture rows run down, local y up; the halves split on x only).
        auto at = [&](float x, float y) {
            Vec2 p = transform.apply(Vec2(x, y));
            return image.pixelAt(int(std::floor(p.x)), int(std::floor(100 - p.y)));
        };
        EXPECT_EQ(at(10, 12), kLeft);
        EXPECT_EQ(at(30, 12), kRight);
        EXPECT_EQ(at(5, 3), kLeft);
        EXPECT_EQ(at(36, 21), kRight);
        EXPECT_EQ(at(20, 40), kBackground);
        // Every pixel is one of the three colours: no seam between the triangles.
        int stray = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                Color4B p = image.pixelAt(x, y);
                stray += !(p == kLeft || p == kRight || p == kBackground);
            }
        }
        EXPECT_EQ(stray, 0);
        // The quad covers as many pixels as its area, give or take its outline.
        int covered = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) covered += !(image.pixelAt(x, y) == kBackground);
        }
        EXPECT_NEAR(covered, 40 * 24, 2 * (40 + 24));
    }
}

}  // namespace
