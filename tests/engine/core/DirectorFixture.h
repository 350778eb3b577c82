#pragma once
// A clean director for each test: a 720 x 1280 view with that design size, nothing running.
// Tests step frames of exactly 1/60 s.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "support/EngineReset.h"

namespace enginetest {

inline constexpr float kFrame = 1.0f / 60.0f;

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine({eng::EngineService::FileUtils});
        eng::View* view = eng::View::create("test", eng::Size(720, 1280));
        view->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::FixedWidth);
        director().setOpenGLView(view);
    }
    void TearDown() override { testing_support::resetEngine({eng::EngineService::FileUtils}); }

    static eng::Director& director() { return eng::Director::instance(); }
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director().step(dt);
    }
};

}  // namespace enginetest
