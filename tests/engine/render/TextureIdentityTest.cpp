// The renderer knows textures by address and version: a texture made later at the address of
// one that died is never drawn from the dead one's copies (pre-scaled, turned, its SDL copy).

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

// One way of drawing a texture, as a frame of quads.
struct DrawKind {
    const char* name;
    DrawList (*frame)(Texture* texture);
};

DrawQuad quadOf(Texture* texture, float x, float y, float scale, float turn) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    sprite->setRotation(turn);
    DrawList list;
    sprite->visit(list);
    return list.quads().front();
}

DrawList oneQuad(const DrawQuad& quad) {
    DrawList list;
    list.add(quad);
    return list;
}

const DrawKind kKinds[] = {
    {"at its own size", [](Texture* t) { return oneQuad(quadOf(t, 40, 40, 1, 0)); }},
    {"scaled", [](Texture* t) { return oneQuad(quadOf(t, 40, 40, 2.5f, 0)); }},
    {"tinted",
     [](Texture* t) {
         DrawQuad q = quadOf(t, 40, 40, 1, 0);
         q.color = Color4B(255, 255, 128, 255);  // leaves red and green as they are
         return oneQuad(q);
     }},
    {"turned, shared",
     [](Texture* t) {
         DrawList list;
         list.add(quadOf(t, 40, 40, 2, 30));
         list.add(quadOf(t, 40, 110, 2, 30));
         return list;
     }},
    {"turned, large", [](Texture* t) { return oneQuad(quadOf(t, 60, 60, 6, 20)); }},
};

TEST(TextureIdentityTest, ATextureMadeWhereADeadOneWasIsDrawnWithItsOwnPixels) {
    for (const DrawKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto renderer = SdlRenderer::createHeadless(120, 160);
        ASSERT_NE(renderer, nullptr);
        RefPtr<Texture> red = Texture::create(Image(16, 16, kRed));
        const unsigned redVersion = red->getVersion();
        for (int i = 0; i < 4; ++i) {  // every copy the renderer keeps is made by then
            renderer->renderFrame(kind.frame(red.get()), nullptr);
            renderer->invalidateFrame();
        }
        EXPECT_EQ(renderer->readPixel(40, 120), kRed);

        // The renderer lets go of it with the next frame; then it dies.
        renderer->renderFrame(DrawList(), nullptr);
        Texture* address = red.get();
        red = nullptr;
        AutoreleasePool::instance().drain();
        // The allocator mostly gives the same place to the next object of that size.
        std::vector<RefPtr<Texture>> elsewhere;
        RefPtr<Texture> green = Texture::create(Image(16, 16, kGreen));
        AutoreleasePool::instance().drain();
        for (int i = 0; i < 16 && green.get() != address; ++i) {
            elsewhere.push_back(green);
            green = Texture::create(Image(16, 16, kGreen));
            AutoreleasePool::instance().drain();
        }
        EXPECT_NE(green->getVersion(), redVersion);
        for (int i = 0; i < 4; ++i) {
            renderer->renderFrame(kind.frame(green.get()), nullptr);
            renderer->invalidateFrame();
        }
        EXPECT_EQ(renderer->readPixel(40, 120), kGreen);
    }
}

TEST(TextureIdentityTest, NoTwoPixelsShareAVersion) {
    RefPtr<Texture> a = Texture::create(Image(2, 2, kRed));
    RefPtr<Texture> b = Texture::create(Image(2, 2, kRed));
    const unsigned first = a->getVersion();
    EXPECT_NE(first, b->getVersion());
    a->setImage(Image(2, 2, kGreen));
    EXPECT_NE(a->getVersion(), first);
    EXPECT_NE(a->getVersion(), b->getVersion());
    AutoreleasePool::instance().drain();
}

}  // namespace
