// Textures no screen uses any more are released at a scene change, and the renderer's copies go
// with them: a screen shown again decodes its images again and draws the same picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/render/TempImages.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/EngineReset.h"

using namespace eng;
using enginetest::TempImages;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

// The 720 x 1280 design in 180 x 320 pixels (one pixel is four design units).
class SceneChangeReleaseTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        View* view = View::create("test", Size(180, 320));
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
        director().setOpenGLView(view);
        renderer = SdlRenderer::createHeadless(180, 320);
        ASSERT_NE(renderer, nullptr);
        director().setRenderer(renderer.get());
        board = images.png("board.png", TempImages::halves(40, 40, 10, kYellow, kRed));
        shard = images.png("shard.png", TempImages::halves(12, 12, 4, kGreen, kYellow));
        other = images.png("other.png", Image(16, 16, kGreen));
    }
    void TearDown() override {
        testing_support::resetEngine({EngineService::FileUtils});
        renderer.reset();
        DirectorTest::TearDown();
    }

    // A board: its image scaled (drawn from a pre-scaled copy after a frame or two) and at its
    // own size, and shards that share a turn (drawn from one turned image).
    Scene* boardScene() const {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(kBlue));
        Sprite* big = Sprite::create(board);
        big->setPosition(200, 300);
        big->setScale(3.5f);
        scene->addChild(big);
        Sprite* plain = Sprite::create(board);
        plain->setPosition(500, 900);
        scene->addChild(plain);
        for (int i = 0; i < 4; ++i) {
            Sprite* s = Sprite::create(shard);
            s->setPosition(120 + 100 * i, 1100);
            s->setScale(4);
            s->setRotation(30);
            scene->addChild(s);
        }
        return scene;
    }
    Scene* otherScene() const {
        Scene* scene = Scene::create();
        Sprite* s = Sprite::create(other);
        s->setPosition(360, 640);
        scene->addChild(s);
        return scene;
    }

    TempImages images;
    std::unique_ptr<SdlRenderer> renderer;
    std::string board, shard, other;
};

TEST_F(SceneChangeReleaseTest, OldScenesImagesGoAndComeBackAsTheyWere) {
    auto& cache = TextureCache::instance();
    director().runWithScene(boardScene());
    frames(130);  // long enough for every kept copy to be made and used
    const Image first = renderer->readFrame();
    ASSERT_NE(cache.getTextureForKey(board), nullptr);

    director().replaceScene(otherScene());
    frames(1);
    EXPECT_EQ(cache.getTextureForKey(board), nullptr) << "the board's image is still held";
    EXPECT_EQ(cache.getTextureForKey(shard), nullptr) << "the shards' image is still held";
    EXPECT_NE(cache.getTextureForKey(other), nullptr) << "the scene shown lost its image";
    EXPECT_EQ(cache.textureCount(), 1u);

    // Back again, with a fade this time: decoded anew, drawn the same, pixel for pixel.
    director().replaceSceneWithFade(boardScene(), 0.2f);
    frames(130);
    EXPECT_NE(cache.getTextureForKey(board), nullptr);
    EXPECT_EQ(cache.getTextureForKey(other), nullptr) << "the fade kept the old scene's image";
    const Image again = renderer->readFrame();
    ASSERT_EQ(again.width, first.width);
    ASSERT_EQ(again.height, first.height);
    EXPECT_TRUE(again.pixels == first.pixels) << "the board came back looking different";
}

// A fade whose new scene is made at its middle: when it is made, the old scene's images are
// already gone, so the two screens' images are never held at once.
TEST_F(SceneChangeReleaseTest, AFadeToAMadeSceneNeverHoldsBothScreensImages) {
    auto& cache = TextureCache::instance();
    director().runWithScene(boardScene());
    frames(10);
    bool boardGoneWhenMade = false;
    director().replaceSceneWithFade(
        [&] {
            boardGoneWhenMade = cache.getTextureForKey(board) == nullptr &&
                                cache.getTextureForKey(shard) == nullptr;
            return otherScene();
        },
        0.2f);
    frames(30);
    EXPECT_TRUE(boardGoneWhenMade);
    EXPECT_NE(cache.getTextureForKey(other), nullptr);
    EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(SceneChangeReleaseTest, ImagesSomethingStillHoldsStay) {
    RefPtr<Texture> held = TextureCache::instance().addImage(other);
    director().runWithScene(boardScene());
    frames(2);
    director().replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(TextureCache::instance().getTextureForKey(other), held.get());
    EXPECT_EQ(TextureCache::instance().getTextureForKey(board), nullptr);
}

}  // namespace
