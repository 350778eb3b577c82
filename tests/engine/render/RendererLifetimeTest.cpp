// The renderer's own copies of textures: made on first draw, made again when the pixels change,
// and safe whichever of texture and renderer goes first. Also the window path, whose frame is
// read back by drawing it again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

// One 10 x 10 sprite filling a 10 x 10 pixel output (no view: one unit is one pixel).
DrawList quadOf(Texture* texture) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2::ZERO);
    DrawList list;
    sprite->visit(list);
    return list;
}

TEST(RendererLifetimeTest, ChangedPixelsAreDrawnAndEitherMayDieFirst) {
    auto renderer = SdlRenderer::createHeadless(10, 10);
    ASSERT_NE(renderer, nullptr);
    RefPtr<Texture> texture = Texture::create(Image(10, 10, kRed));
    renderer->renderFrame(quadOf(texture.get()), nullptr);
    EXPECT_EQ(renderer->readPixel(5, 5), kRed);

    texture->setImage(Image(10, 10, kGreen));
    renderer->renderFrame(quadOf(texture.get()), nullptr);
    EXPECT_EQ(renderer->readPixel(5, 5), kGreen);
    texture->setImage(Image(20, 20, kRed));  // a new size needs a new copy
    renderer->renderFrame(quadOf(texture.get()), nullptr);
    EXPECT_EQ(renderer->readPixel(5, 5), kRed);

    // Texture first: the renderer forgets its copy and goes on drawing others.
    texture = nullptr;
    RefPtr<Texture> other = Texture::create(Image(10, 10, kGreen));
    renderer->renderFrame(quadOf(other.get()), nullptr);
    EXPECT_EQ(renderer->readPixel(5, 5), kGreen);
    // Renderer first: the texture must not call into the dead renderer when it dies (the
    // sanitizer build reports it if it does).
    renderer.reset();
    other = nullptr;
}

class WindowRendererTest : public enginetest::DirectorTest {};

TEST_F(WindowRendererTest, WindowFrameReadsBackAndSaves) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 90, 160, SDL_WINDOW_HIDDEN);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << SDL_GetError();
    }
    {
        auto renderer = SdlRenderer::createForWindow(window, false);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->getOutputWidth(), 90);
        View* view = View::create("window", Size(90, 160));
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
        director().setOpenGLView(view);
        director().setRenderer(renderer.get());
        Scene* scene = Scene::create();
        Sprite* block = Sprite::createWithTexture(Texture::create(Image(80, 80, kRed)));
        block->setPosition(40, 1240);  // top left corner: design 0..80 by 1200..1280
        scene->addChild(block);
        director().runWithScene(scene);
        director().step(enginetest::kFrame);
        director().reset();  // the scene and its texture are gone; the frame is still readable

        EXPECT_EQ(renderer->readPixel(5, 5), kRed);
        EXPECT_EQ(renderer->readPixel(50, 50), Color4B::BLACK);
        Image frame = renderer->readFrame();
        EXPECT_EQ(frame.width, 90);
        EXPECT_EQ(frame.height, 160);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
