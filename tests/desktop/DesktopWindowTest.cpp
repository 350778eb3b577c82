#include <gtest/gtest.h>

#include "desktop/DesktopWindow.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"

namespace desktop {
namespace {

// A resized window gets the policy the launch would have chosen for that frame.
TEST(DesktopWindow, ResizingReappliesTheLaunchPolicy) {
    auto& director = eng::Director::instance();
    director.reset();
    applyFrameSize(540, 960);
    eng::View* view = director.getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->hasDesignResolution()) << "the launch sets the first design itself";
    view->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::FixedHeight);

    struct Case {
        int width, height;
        eng::ResolutionPolicy policy;
        float visibleWidth, visibleHeight;
    };
    using P = eng::ResolutionPolicy;
    const Case cases[] = {
        {1080, 2248, P::FixedWidth, 720, 1498.667f},   // taller than 2.08: whole width
        {1080, 2246, P::FixedHeight, 615.494f, 1280},  // just below, and wide enough
        {1280, 720, P::FixedHeight, 2275.556f, 1280},  // landscape
        {600, 1000, P::FixedWidth, 720, 1200},         // narrower than 620 pixels
        {620, 1000, P::FixedHeight, 793.6f, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        applyFrameSize(c.width, c.height);
        ASSERT_EQ(director.getOpenGLView(), view) << "the same view, resized";
        EXPECT_EQ(view->getFrameSize(), eng::Size(float(c.width), float(c.height)));
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_NEAR(director.getVisibleSize().width, c.visibleWidth, 0.01);
        EXPECT_NEAR(director.getVisibleSize().height, c.visibleHeight, 0.01);
    }
    director.reset();
}

}  // namespace
}  // namespace desktop
