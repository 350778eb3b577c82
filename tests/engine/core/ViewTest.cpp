// Design resolution policies and pixel / design conversion.

#include <gtest/gtest.h>

#include "engine/core/DirectorFixture.h"
#include "engine/core/RefPtr.h"
#include "engine/core/View.h"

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

}  // namespace
