// Design resolution policies and pixel / design conversion.

#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/render/View.h"

using namespace eng;

namespace {

class ViewTest : public enginetest::DirectorTest {};

TEST_F(ViewTest, PoliciesKeepTheWholeFixedSideVisible) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
        Size visible;
        float scale;
    };
    const Case cases[] = {
        {{1080, 2248}, ResolutionPolicy::FixedWidth, {720, 1498.6667f}, 1.5f},
        {{1080, 1920}, ResolutionPolicy::FixedWidth, {720, 1280}, 1.5f},
        {{1536, 2048}, ResolutionPolicy::FixedHeight, {960, 1280}, 1.6f},
        {{600, 1280}, ResolutionPolicy::FixedHeight, {600, 1280}, 1.0f},
        {{1440, 1280}, ResolutionPolicy::FixedWidth, {720, 640}, 2.0f},
    };
    for (const Case& c : cases) {
        View* view = View::create("v", c.frame);
        view->setDesignResolutionSize(720, 1280, c.policy);
        director().setOpenGLView(view);
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 0.01);
        EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 0.01);
        EXPECT_EQ(director().getWinSize(), director().getVisibleSize());
        EXPECT_EQ(director().getVisibleOrigin(), Vec2::ZERO);
        EXPECT_EQ(director().getFrameSize(), c.frame);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        // The frame's corners are the design rectangle's corners.
        Vec2 topLeft = view->convertToDesign(Vec2(0, 0));
        Vec2 bottomRight = view->convertToDesign(Vec2(c.frame.width, c.frame.height));
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, c.visible.height, 0.01);
        EXPECT_NEAR(bottomRight.x, c.visible.width, 0.01);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
        Vec2 back = view->convertToPixels(Vec2(100, 200));
        EXPECT_NEAR(view->convertToDesign(back).x, 100, 1e-3);
        EXPECT_NEAR(view->convertToDesign(back).y, 200, 1e-3);
    }
}

TEST_F(ViewTest, UnusableSizesAreRefusedAndTheOldOnesKept) {
    RefPtr<View> view = View::create("v", Size(1080, 1920));
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
    view->setFrameSize(Size(0, 100));
    view->setDesignResolutionSize(-1, 1280, ResolutionPolicy::FixedHeight);
    EXPECT_EQ(view->getFrameSize(), Size(1080, 1920));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::FixedWidth);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(720, 1280));
    EXPECT_EQ(View::create("bad", Size(0, 0)), nullptr);

    // Resizing the frame re-applies the policy.
    view->setFrameSize(Size(1080, 2248));
    EXPECT_NEAR(view->getVisibleSize().height, 1498.6667f, 0.01);
}

// A resize under screens already laid out keeps their design size and fits it into the new
// frame, centred: the frame's pixels map to design units through the band offset.
TEST_F(ViewTest, ResizeKeepingTheDesignFitsItCentredInTheNewFrame) {
    RefPtr<View> view = View::create("v", Size(540, 960));
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
    ASSERT_EQ(view->getDesignResolutionSize(), Size(720, 1280));

    struct Case {
        Size frame;
        float scale;
        Rect viewport;  // frame pixels, from the top left
    };
    const Case cases[] = {
        // Wider: the whole height, bands left and right.
        {{800, 700}, 700.0f / 1280, {203, 0, 393.75f, 700}},
        // Taller: the whole width, bands above and below.
        {{600, 1400}, 600.0f / 720, {0, 167, 600, 1066.6667f}},
        // The same shape, larger: no bands.
        {{1080, 1920}, 1.5f, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        view->setFrameSizeKeepingDesign(c.frame);
        EXPECT_EQ(view->getFrameSize(), c.frame);
        EXPECT_EQ(view->getDesignResolutionSize(), Size(720, 1280)) << "the screens' space";
        EXPECT_EQ(view->getVisibleSize(), Size(720, 1280));
        EXPECT_EQ(view->getLayoutFrameSize(), Size(540, 960));
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        const Rect& v = view->getViewport();
        EXPECT_NEAR(v.getMinX(), c.viewport.getMinX(), 1e-3);
        EXPECT_NEAR(v.getMinY(), c.viewport.getMinY(), 1e-3);
        EXPECT_NEAR(v.size.width, c.viewport.size.width, 0.01);
        EXPECT_NEAR(v.size.height, c.viewport.size.height, 0.01);
        // The viewport's corners are the design rectangle's, its middle the design's middle.
        Vec2 topLeft = view->convertToDesign(Vec2(v.getMinX(), v.getMinY()));
        Vec2 bottomRight = view->convertToDesign(Vec2(v.getMaxX(), v.getMaxY()));
        EXPECT_NEAR(topLeft.x, 0, 0.01);
        EXPECT_NEAR(topLeft.y, 1280, 0.01);
        EXPECT_NEAR(bottomRight.x, 720, 0.01);
        EXPECT_NEAR(bottomRight.y, 0, 0.01);
        Vec2 middle = view->convertToDesign(Vec2(v.getMidX(), v.getMidY()));
        EXPECT_NEAR(middle.x, 360, 0.01);
        EXPECT_NEAR(middle.y, 640, 0.01);
        Vec2 back = view->convertToPixels(Vec2(100, 200));
        EXPECT_NEAR(back.x, v.getMinX() + 100 * c.scale, 1e-3);
        EXPECT_NEAR(back.y, v.getMaxY() - 200 * c.scale, 1e-3);
        EXPECT_NEAR(view->convertToDesign(back).x, 100, 1e-3);
        EXPECT_NEAR(view->convertToDesign(back).y, 200, 1e-3);
    }
    // A band is outside the design.
    view->setFrameSizeKeepingDesign(Size(800, 700));
    EXPECT_LT(view->convertToDesign(Vec2(100, 350)).x, 0);
    EXPECT_GT(view->convertToDesign(Vec2(700, 350)).x, 720);

    // Back at the frame it was laid out for: the policy's mapping, exactly.
    view->setFrameSizeKeepingDesign(Size(540, 960));
    EXPECT_EQ(view->getViewport(), Rect(0, 0, 540, 960));
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.75f);

    // A size that is no size changes nothing.
    view->setFrameSizeKeepingDesign(Size(800, 700));
    view->setFrameSizeKeepingDesign(Size(0, 700));
    EXPECT_EQ(view->getFrameSize(), Size(800, 700));
    EXPECT_NEAR(view->getViewport().getMinX(), 203, 1e-3);

    // A new design resolution lays the space out for the frame it is given in.
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedHeight);
    EXPECT_EQ(view->getLayoutFrameSize(), Size(800, 700));
    EXPECT_EQ(view->getViewport(), Rect(0, 0, 800, 700));
    EXPECT_NEAR(view->getVisibleSize().width, 800 * 1280 / 700.0f, 0.01);
}

TEST_F(ViewTest, ResizeKeepingTheDesignBeforeThereIsOneIsAPlainResize) {
    RefPtr<View> view = View::create("v", Size(540, 960));
    view->setFrameSizeKeepingDesign(Size(800, 700));
    EXPECT_EQ(view->getVisibleSize(), Size(800, 700));
    EXPECT_EQ(view->getLayoutFrameSize(), Size(800, 700));
    EXPECT_EQ(view->getViewport(), Rect(0, 0, 800, 700));
    EXPECT_FLOAT_EQ(view->getScaleX(), 1);
}

}  // namespace
