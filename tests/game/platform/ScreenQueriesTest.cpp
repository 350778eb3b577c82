// The tall-or-narrow screen test, on views of given frames and design resolutions.

#include <gtest/gtest.h>

#include <optional>

#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "support/EngineReset.h"

namespace {

struct ScreenCase {
    const char* name;
    eng::Size frame;
    std::optional<eng::ResolutionPolicy> policy;  // 720 x 1280 design with this policy, if set
    bool tall;
};

class ScreenQueries : public ::testing::Test {
protected:
    void TearDown() override { testing_support::resetEngine(); }
};

TEST_F(ScreenQueries, TallWhenTheFrameIsLongerThan208PercentOrTheWindowNarrowerThan620) {
    using P = eng::ResolutionPolicy;
    const ScreenCase cases[] = {
        // 2248 / 1080 is about 2.0815: tall; 2246 / 1080 about 2.0796: not.
        {"1080 x 2248", {1080, 2248}, std::nullopt, true},
        {"1080 x 2246, window 1080 wide", {1080, 2246}, std::nullopt, false},
        // Fixed height makes the window 1080 * 1280 / 2246 = 615.5 units wide.
        {"1080 x 2246, fixed height", {1080, 2246}, P::FixedHeight, true},
        {"1080 x 2246, fixed width", {1080, 2246}, P::FixedWidth, false},
        {"1080 x 1920, fixed height", {1080, 1920}, P::FixedHeight, false},
        {"window 619 wide", {619, 900}, std::nullopt, true},
        {"window 619.9 wide truncates to 619", {619.9f, 900}, std::nullopt, true},
        {"window 620 wide", {620, 900}, std::nullopt, false},
        {"tablet, fixed height", {1536, 2048}, P::FixedHeight, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& director = eng::Director::instance();
        director.reset();
        director.setOpenGLView(eng::View::create("test", c.frame));
        if (c.policy) director.getOpenGLView()->setDesignResolutionSize(720, 1280, *c.policy);
        EXPECT_EQ(BriselPuzzleGlobalPlatform::isIphoneX(), c.tall);
    }
}

// Screens built after a resize that kept the design size adapt to that design's space: the test
// asks about the frame it was worked out for, not the window's shape now.
TEST_F(ScreenQueries, AResizeThatKeepsTheDesignKeepsTheAnswer) {
    auto& director = eng::Director::instance();
    director.reset();
    director.setOpenGLView(eng::View::create("test", {1080, 1920}));
    director.getOpenGLView()->setDesignResolutionSize(720, 1280,
                                                      eng::ResolutionPolicy::FixedHeight);
    ASSERT_FALSE(BriselPuzzleGlobalPlatform::isIphoneX());
    director.getOpenGLView()->setFrameSizeKeepingDesign({1080, 2400});  // 2.22: a tall shape
    EXPECT_FALSE(BriselPuzzleGlobalPlatform::isIphoneX());

    director.getOpenGLView()->setFrameSize({1080, 1920});
    director.getOpenGLView()->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::FixedWidth);
    director.getOpenGLView()->setFrameSize({1080, 2400});  // the policy applied to the new frame
    EXPECT_TRUE(BriselPuzzleGlobalPlatform::isIphoneX());
}

}  // namespace
