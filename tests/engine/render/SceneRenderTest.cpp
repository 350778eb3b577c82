// Draws a small scene headless and checks chosen pixels, so that a fault in transforms,
// rotation direction, flipping, tinting, opacity or blending shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/DirectorFixture.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TempImages.h"
#include "engine/render/TextureCache.h"

using namespace eng;
using enginetest::TempImages;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

// The 720 x 1280 design drawn into 180 x 320 pixels: one pixel is four design units, and
// design y = 1280 - 4 * pixel y.
class SceneRenderTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        View* view = View::create("test", Size(180, 320));
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
        director().setOpenGLView(view);
        renderer = SdlRenderer::createHeadless(180, 320);
        ASSERT_NE(renderer, nullptr);
        director().setRenderer(renderer.get());
    }
    void TearDown() override {
        director().reset();
        TextureCache::instance().removeAllTextures();
        renderer.reset();
        DirectorTest::TearDown();
    }
    Sprite* sprite(const std::string& name, const Image& image) {
        Sprite* s = Sprite::create(images.png(name, image));
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    void expectPixel(int x, int y, Color4B expected, const char* what, int tolerance = 0) {
        Color4B got = renderer->readPixel(x, y);
        SCOPED_TRACE(testing::Message() << what << " at " << x << "," << y << " got " << int(got.r)
                                        << "," << int(got.g) << "," << int(got.b));
        EXPECT_NEAR(got.r, expected.r, tolerance);
        EXPECT_NEAR(got.g, expected.g, tolerance);
        EXPECT_NEAR(got.b, expected.b, tolerance);
    }

    TempImages images;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SceneRenderTest, SceneOfLayersAndSpritesLandsOnTheRightPixels) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBlue));

    // 20 x 20 red, doubled, centred on (100, 100): design 80..120 on both axes.
    Sprite* scaled = sprite("red.png", Image(20, 20, kRed));
    scaled->setPosition(100, 100);
    scaled->setScale(2);
    scene->addChild(scaled);

    // 80 x 40, left half green, right half yellow, turned 90 degrees clockwise around
    // (400, 800): the left half ends up on top.
    Sprite* turned = sprite("halves.png", TempImages::halves(80, 40, 40, kGreen, kYellow));
    turned->setPosition(400, 800);
    turned->setRotation(90);
    scene->addChild(turned);

    // The same image mirrored, around (400, 400): yellow on the left.
    Sprite* mirrored = Sprite::createWithTexture(turned->getTexture());
    mirrored->setPosition(400, 400);
    mirrored->setFlippedX(true);
    scene->addChild(mirrored);
    // Mirrored by a negative scale instead, around (400, 1100).
    Sprite* negative = Sprite::createWithTexture(turned->getTexture());
    negative->setPosition(400, 1100);
    negative->setScaleX(-1);
    scene->addChild(negative);

    // Half-transparent white over the blue, around (600, 1000).
    Sprite* ghost = sprite("white.png", Image(40, 40, kWhite));
    ghost->setPosition(600, 1000);
    ghost->setOpacity(128);
    scene->addChild(ghost, 3);

    // A tinted child of a moved, scaled, fading parent: world centre (240, 440), 40 units wide;
    // a second child below the parent (z -1) hidden by the first.
    Node* holder = Node::create();
    holder->setPosition(200, 400);
    holder->setScale(2);
    holder->setCascadeOpacityEnabled(true);
    Sprite* tinted = Sprite::createWithTexture(ghost->getTexture());
    tinted->setScale(0.5f);
    tinted->setPosition(20, 20);
    tinted->setColor(Color3B(255, 0, 255));
    holder->addChild(tinted, 1);
    Sprite* hidden = Sprite::createWithTexture(scaled->getTexture());
    hidden->setPosition(20, 20);
    hidden->setScale(1.5f);  // 60 units wide: 210..270 by 410..470
    holder->addChild(hidden, -1);
    scene->addChild(holder);

    // Something invisible on top of everything draws nothing.
    LayerColor* curtain = LayerColor::create(kWhite);
    curtain->setVisible(false);
    scene->addChild(curtain, 100);

    director().runWithScene(scene);
    frames(1);

    expectPixel(25, 295, kRed, "scaled sprite");
    expectPixel(17, 295, kBlue, "left of it");
    expectPixel(25, 287, kBlue, "above it");
    expectPixel(100, 115, kGreen, "turned: top half");
    expectPixel(100, 125, kYellow, "turned: bottom half");
    expectPixel(108, 115, kBlue, "turned: right of it");
    expectPixel(92, 220, kYellow, "mirrored: left");
    expectPixel(107, 220, kGreen, "mirrored: right");
    expectPixel(92, 45, kYellow, "negative scale: left");
    expectPixel(107, 45, kGreen, "negative scale: right");
    expectPixel(150, 70, Color4B(128, 128, 255, 255), "half-transparent white", 2);
    expectPixel(60, 210, Color4B(255, 0, 255, 255), "tinted child");
    expectPixel(60, 203, kRed, "lower child sticking out above");
    expectPixel(1, 1, kBlue, "background");

    // Fading the parent fades the child it cascades to.
    holder->setOpacity(0);
    frames(1);
    expectPixel(60, 210, kBlue, "faded parent");
    expectPixel(25, 295, kRed, "others unchanged");

    // The frame saved as PNG reads back the same.
    std::string shot = images.path("frame.png");
    ASSERT_TRUE(renderer->saveFramePng(shot));
    std::optional<Image> back = decodeImageFile(shot);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 180);
    EXPECT_EQ(back->pixelAt(25, 295), kRed);
    EXPECT_EQ(back->pixelAt(100, 115), kGreen);
}

TEST_F(SceneRenderTest, OffscreenDrawingMapsTheAreaOntoTheImage) {
    // Red over the bottom half of a 100 x 100 area, drawn into 200 x 200 pixels from clear.
    RefPtr<LayerColor> bottom = LayerColor::create(kRed, 100, 50);
    DrawList list;
    bottom->visit(list);
    Image image =
        SdlRenderer::renderOffscreen(list, Size(100, 100), 200, 200, Color4B::TRANSPARENT);
    ASSERT_EQ(image.width, 200);
    EXPECT_EQ(image.pixelAt(100, 150), kRed);
    EXPECT_EQ(image.pixelAt(100, 50), Color4B::TRANSPARENT);
    EXPECT_EQ(image.pixelAt(199, 199), kRed);
    EXPECT_TRUE(SdlRenderer::renderOffscreen(list, Size(100, 100), 0, 10, kRed).empty());
}

}  // namespace
