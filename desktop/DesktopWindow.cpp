#include "desktop/DesktopWindow.h"

#include <SDL2/SDL.h>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "platform/BriselPuzzleGlobalPlatform.h"

namespace desktop {

namespace {
constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
}  // namespace

DesktopWindow::~DesktopWindow() {
    renderer_.reset();  // before its window
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<DesktopWindow> DesktopWindow::openWindow(const std::string& title, int width,
                                                         int height, std::string& error) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    w->renderer_ = eng::SdlRenderer::createForWindow(w->window_, true);
    if (!w->renderer_) {
        // No accelerated vsync renderer here (virtual display, old driver): draw in software.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        w->renderer_ = eng::SdlRenderer::createForWindow(w->window_, false);
    }
    if (!w->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

std::unique_ptr<DesktopWindow> DesktopWindow::openHeadless(int width, int height,
                                                           std::string& error) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->headlessWidth_ = width;
    w->headlessHeight_ = height;
    w->renderer_ = eng::SdlRenderer::createHeadless(width, height);
    if (!w->renderer_) {
        error = std::string("cannot make the headless drawing surface: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

WindowMetrics DesktopWindow::metrics() const {
    WindowMetrics m;
    if (window_) {
        SDL_GetWindowSize(window_, &m.windowWidth, &m.windowHeight);
    } else {
        m.windowWidth = headlessWidth_;
        m.windowHeight = headlessHeight_;
    }
    m.drawableWidth = frameWidth();
    m.drawableHeight = frameHeight();
    return m;
}

int DesktopWindow::frameWidth() const {
    return renderer_ ? renderer_->getOutputWidth() : headlessWidth_;
}

int DesktopWindow::frameHeight() const {
    return renderer_ ? renderer_->getOutputHeight() : headlessHeight_;
}

uint32_t DesktopWindow::windowId() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

void applyFrameSize(int frameWidth, int frameHeight) {
    auto& director = eng::Director::instance();
    eng::Size frame(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    eng::View* view = director.getOpenGLView();
    if (!view) {
        view = eng::View::create("Brisel Puzzle", frame);
        director.setOpenGLView(view);
    }
    view->setFrameSize(frame);
    if (!view->hasDesignResolution()) return;  // the launch sets the first one itself
    // Ask the tall-screen test in the state the launch asks it in: design units still frame
    // pixels, so its window-width rule sees the frame width.
    view->setDesignResolutionSize(frame.width, frame.height, eng::ResolutionPolicy::FixedWidth);
    auto policy = BriselPuzzleGlobalPlatform::isIphoneX() ? eng::ResolutionPolicy::FixedWidth
                                                          : eng::ResolutionPolicy::FixedHeight;
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
}

}  // namespace desktop
