#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/DesktopWindow.h"
#include "desktop/InputTranslator.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlRenderer.h"

namespace desktop {
namespace {

class DesktopWindowTest : public ::testing::Test {
protected:
    // The program's start: the frame first, then the launch's design resolution (720 x 1280,
    // fixed width at the default 540 x 960 window).
    void SetUp() override {
        director().reset();
        applyFrameSize(540, 960);
        view_ = director().getOpenGLView();
        ASSERT_NE(view_, nullptr);
        ASSERT_FALSE(view_->hasDesignResolution()) << "the launch sets the first design itself";
        view_->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::FixedWidth);
    }
    void TearDown() override { director().reset(); }
    static eng::Director& director() { return eng::Director::instance(); }

    eng::View* view_ = nullptr;
};

// The screens were laid out for 720 x 1280 units; a resize keeps that space and shows it as
// large as fits, centred: as tall as a launch at a wider frame shows the design.
TEST_F(DesktopWindowTest, ResizingKeepsTheScreensSpaceCentredInTheNewFrame) {
    struct Case {
        int width, height;
        float scale;
        float left, top;  // the design's top left corner, in frame pixels
    };
    const Case cases[] = {
        {800, 700, 700.0f / 1280, 203, 0},   // wider: a launch here has the same scale
        {1280, 720, 720.0f / 1280, 438, 0},  // landscape
        {400, 1000, 400.0f / 720, 0, 144},   // narrower and taller: bands above and below
        {1080, 1920, 1.5f, 0, 0},            // the same shape, larger
        {540, 960, 0.75f, 0, 0},             // back to where it started
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        applyFrameSize(c.width, c.height);
        ASSERT_EQ(director().getOpenGLView(), view_) << "the same view, resized";
        EXPECT_EQ(view_->getFrameSize(), eng::Size(float(c.width), float(c.height)));
        EXPECT_EQ(director().getVisibleSize(), eng::Size(720, 1280));
        EXPECT_EQ(director().getWinSize(), eng::Size(720, 1280));
        EXPECT_FLOAT_EQ(view_->getScaleX(), c.scale);
        eng::Vec2 corner = view_->convertToPixels(eng::Vec2(0, 1280));
        EXPECT_NEAR(corner.x, c.left, 1e-3);
        EXPECT_NEAR(corner.y, c.top, 1e-3);
        // Centred: the design's middle is the frame's.
        eng::Vec2 middle = view_->convertToPixels(eng::Vec2(360, 640));
        EXPECT_NEAR(middle.x, c.width / 2.0f, 1.0f);
        EXPECT_NEAR(middle.y, c.height / 2.0f, 1.0f);
    }
}

// After a resize a click lands on what is drawn under the pointer, here a block near the top
// right corner, where a picture left at the frame's left edge would be far off.
TEST_F(DesktopWindowTest, AfterAResizeAClickLandsOnWhatIsDrawnUnderIt) {
    // The window is 400 x 350 points with a drawable of twice that.
    applyFrameSize(800, 700);
    auto renderer = eng::SdlRenderer::createHeadless(800, 700);
    ASSERT_NE(renderer, nullptr);
    const eng::Rect block(560, 1060, 100, 120);  // design units
    eng::DrawList list;
    eng::DrawQuad ground;
    ground.size = eng::Size(720, 1280);
    ground.color = eng::Color4B(40, 40, 40, 255);
    list.add(ground);
    eng::DrawQuad quad;
    quad.transform = eng::AffineTransform::translation(block.origin.x, block.origin.y);
    quad.size = block.size;
    quad.color = eng::Color4B(255, 0, 0, 255);
    list.add(quad);
    renderer->renderFrame(list, view_);
    eng::Image frame = renderer->readFrame();
    ASSERT_EQ(frame.width, 800);

    // Where the red block came out, in drawable pixels.
    int minX = frame.width, minY = frame.height, maxX = -1, maxY = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.pixelAt(x, y) != eng::Color4B(255, 0, 0, 255)) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    ASSERT_GE(maxX, 0) << "the block was not drawn";
    EXPECT_EQ(frame.pixelAt(100, 350), eng::Color4B::BLACK) << "left band";
    EXPECT_EQ(frame.pixelAt(700, 350), eng::Color4B::BLACK) << "right band";

    WindowMetrics metrics{400, 350, 800, 700};
    InputTranslator translator;
    const int pixelCorners[][2] = {{minX, minY}, {maxX, maxY}, {(minX + maxX) / 2, minY + 1}};
    for (const auto& p : pixelCorners) {
        SCOPED_TRACE(testing::Message() << "drawable pixel " << p[0] << "," << p[1]);
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        // Window points; the pixel's centre.
        press.button.x = p[0] / 2;
        press.button.y = p[1] / 2;
        std::vector<HostInput> in = translator.translate(press, metrics, view_);
        ASSERT_EQ(in.size(), 1u);
        ASSERT_EQ(in[0].type, HostInput::Type::Touch);
        // Within one window point (two drawable pixels) of the block.
        const float slack = 2.0f / view_->getScaleX();
        EXPECT_GE(in[0].point.x, block.getMinX() - slack);
        EXPECT_LE(in[0].point.x, block.getMaxX() + slack);
        EXPECT_GE(in[0].point.y, block.getMinY() - slack);
        EXPECT_LE(in[0].point.y, block.getMaxY() + slack);
        SDL_Event release = press;
        release.type = SDL_MOUSEBUTTONUP;
        translator.translate(release, metrics, view_);
    }
}

// In a real window (a display is needed: under Xvfb in CI), each choice gives the renderer it
// names, says so in one log line, and draws. Auto may replace an OpenGL renderer it made by a
// software one on the same window, which must still draw.
TEST_F(DesktopWindowTest, RendererChoiceIsObeyedAndLogged) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    struct Case {
        eng::RendererPreference preference;
        const char* name;
    };
    const Case cases[] = {{eng::RendererPreference::Software, "software"},
                          {eng::RendererPreference::Accelerated, "accelerated"},
                          {eng::RendererPreference::Auto, "auto"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        eng::LogSink old = eng::setLogSink([&](const std::string& line) {
            if (line.rfind("renderer: ", 0) == 0) lines.push_back(line);
        });
        std::string error;
        auto window = DesktopWindow::openWindow("test", 90, 160, error, c.preference);
        eng::setLogSink(old);
        ASSERT_NE(window, nullptr) << error;
        SDL_RendererInfo info;
        ASSERT_EQ(SDL_GetRendererInfo(window->renderer().sdlRenderer(), &info), 0);
        const std::string name = info.name;
        ASSERT_EQ(lines.size(), 1u) << "one line saying which renderer";
        EXPECT_EQ(lines[0].rfind("renderer: " + name + " (", 0), 0u) << lines[0];
        if (c.preference == eng::RendererPreference::Software) {
            EXPECT_EQ(name, "software");
            EXPECT_EQ(lines[0], "renderer: software (forced)");
        } else if (c.preference == eng::RendererPreference::Accelerated) {
            if (name == "software") {
                EXPECT_NE(lines[0].find("no accelerated renderer"), std::string::npos) << lines[0];
            } else {
                EXPECT_EQ(lines[0], "renderer: " + name + " (forced)");
            }
        } else {
            EXPECT_EQ(name == "software",
                      lines[0].find("software rasteriser") != std::string::npos ||
                          lines[0].find("no accelerated renderer") != std::string::npos)
                << lines[0];
        }

        applyFrameSize(window->frameWidth(), window->frameHeight());
        eng::DrawList list;
        eng::DrawQuad quad;
        quad.size = eng::Size(720, 1280);
        quad.color = eng::Color4B(0, 0, 255, 255);
        list.add(quad);
        window->renderer().renderFrame(list, director().getOpenGLView());
        EXPECT_EQ(window->renderer().readPixel(45, 80), eng::Color4B(0, 0, 255, 255));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace desktop
