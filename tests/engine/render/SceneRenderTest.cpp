// Draws a small scene headless and checks chosen pixels, so that a fault in transforms,
// rotation direction, flipping, tinting, opacity or blending shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/DirectorFixture.h"
#include "engine/render/DrawList.h"
#include "engine/render/TempImages.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/EngineReset.h"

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
        testing_support::resetEngine({EngineService::FileUtils});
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

// The window turned landscape under a laid-out portrait screen: the design rectangle is drawn
// as large as fits, centred, and nothing of the scene reaches into the bands.
TEST_F(SceneRenderTest, DesignKeptThroughAResizeIsDrawnCentredAndCutAtItsEdges) {
    // 320 x 180 pixels hold the 720 x 1280 design at 0.140625 pixels a unit: 101.25 pixels
    // wide, from x = round(109.375) = 109.
    ASSERT_TRUE(renderer->resizeHeadless(320, 180));
    director().getOpenGLView()->setFrameSizeKeepingDesign(Size(320, 180));

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBlue));
    // Design 0..80 by 1200..1280: pixels 109..120 by 0..11 (a rectangle copy).
    Sprite* corner = sprite("red.png", Image(80, 80, kRed));
    corner->setPosition(40, 1240);
    scene->addChild(corner);
    // Beyond the left edge, design -160..0: cut off.
    Sprite* outside = sprite("green.png", Image(160, 160, kGreen));
    outside->setPosition(-80, 640);
    scene->addChild(outside);
    // Turned (triangles), across the right edge around design (720, 300), 400 units wide.
    Sprite* turned = sprite("yellow.png", Image(400, 400, kYellow));
    turned->setPosition(720, 300);
    turned->setRotation(30);
    scene->addChild(turned);
    // A plain fill wider than the design: pixel rows 57..67.
    LayerColor* strip = LayerColor::create(kWhite, 1400, 80);
    strip->setPosition(-340, 800);
    scene->addChild(strip);
    director().runWithScene(scene);
    frames(1);

    expectPixel(50, 90, Color4B::BLACK, "left band");
    expectPixel(270, 90, Color4B::BLACK, "right band");
    expectPixel(112, 4, kRed, "design's top left corner");
    expectPixel(112, 14, kBlue, "below it");
    expectPixel(160, 90, kBlue, "middle");
    expectPixel(108, 90, Color4B::BLACK, "left of the design: the sprite beyond it is cut");
    expectPixel(110, 90, kBlue, "just inside the left edge");
    expectPixel(205, 138, kYellow, "turned sprite inside");
    expectPixel(215, 138, Color4B::BLACK, "turned sprite beyond the right edge");
    expectPixel(160, 62, kWhite, "wide fill inside");
    expectPixel(100, 62, Color4B::BLACK, "wide fill, left band");
    expectPixel(220, 62, Color4B::BLACK, "wide fill, right band");

    // The frame reads back whole, bands included.
    Image frame = renderer->readFrame();
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 180);
    EXPECT_EQ(frame.pixelAt(112, 4), kRed);
    EXPECT_EQ(frame.pixelAt(300, 4), Color4B::BLACK);
}

}  // namespace
