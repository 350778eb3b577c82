/*
 * Gives the program one surface to draw on, either an SDL window with its renderer or an in-memory
 * frame without a window. The two factories build the object in steps and hand it out only once it
 * has a renderer, so a failed step returns null with a reason and the destructor frees what was
 * already made. Afterwards a null window pointer marks the headless case, and the size, id, resize
 * and placement methods branch on it. The full-screen flag and the remembered place work together:
 * the place is filled on the way into full screen and emptied on the way out.
 */
#include "desktop/DesktopWindow.h"

#include <SDL2/SDL.h>

#include "engine/render/View.h"
#include "engine/scene/Director.h"

namespace desktop {

DesktopWindow::~DesktopWindow() {
    renderer_.reset();  // before its window
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<DesktopWindow> DesktopWindow::openWindow(const std::string& title, int width,
                                                         int height, std::string& error,
                                                         eng::RendererPreference renderer) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    w->renderer_ = eng::SdlRenderer::createForWindow(w->window_, true, renderer);
    if (!w->renderer_) {
        // No accelerated vsync renderer here (virtual display, old driver): draw in software.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        w->renderer_ =
            eng::SdlRenderer::createForWindow(w->window_, false, eng::RendererPreference::Software);
    }
    if (!w->renderer_) {
        // Returning here drops the half-built object, and its destructor destroys the window that
        // was already opened.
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
    // The window size and the drawable size can differ on a high-density screen, and
    // InputTranslator scales mouse positions by their ratio, so both must be read for the same
    // moment.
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

bool DesktopWindow::resize(int width, int height) {
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        return true;
    }
    // The stored size changes only after the surface has accepted the new one, so a refused resize
    // leaves the old numbers in force.
    if (!renderer_->resizeHeadless(width, height)) return false;
    headlessWidth_ = width;
    headlessHeight_ = height;
    return true;
}

// Full screen and the remembered place.

std::optional<WindowPlace> DesktopWindow::windowedPlace() const {
    if (!window_) return std::nullopt;
    // In full screen SDL would report the full-screen geometry, so the place saved on entering is
    // returned instead.
    if (fullScreen_) return windowed_;
    WindowPlace place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.width, &place.height);
    return place;
}

void DesktopWindow::setFullScreen(bool on) {
    if (on == fullScreen_) return;
    if (window_) {
        // This must run before the switch, while windowedPlace still reads the live window. A
        // place already set through keepWindowedPlace wins over the live one.
        if (on && !windowed_) windowed_ = windowedPlace();
        // When SDL refuses, the flag keeps its old value and so still matches the window.
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
        // Back to the window it was, or the one remembered from the launch before.
        if (!on && windowed_) placeAt(*windowed_);
        if (!on) windowed_.reset();
    }
    fullScreen_ = on;
}

void DesktopWindow::keepWindowedPlace(const WindowPlace& place) {
    windowed_ = place;
}

void DesktopWindow::placeAt(const WindowPlace& place) {
    if (!window_) return;
    // A display unplugged since, or a smaller one: the window stays where SDL put it rather
    // than open out of sight: a quarter of it must show on one display.
    const SDL_Rect wanted{place.x, place.y, place.width, place.height};
    bool seen = false;
    for (int i = 0; i < SDL_GetNumVideoDisplays() && !seen; ++i) {
        SDL_Rect bounds;
        SDL_Rect shown;
        // A display whose bounds cannot be read is skipped and the search goes on with the next.
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0) continue;
        // Areas are compared as shown * 4 >= wanted. A remembered 800 x 600 window covers 480000
        // pixels, so a display must show at least 120000 of them, for example a 400 x 300 corner.
        seen = SDL_IntersectRect(&wanted, &bounds, &shown) == SDL_TRUE &&
               static_cast<long>(shown.w) * shown.h * 4 >= static_cast<long>(wanted.w) * wanted.h;
    }
    // The size is restored even when the position is not.
    SDL_SetWindowSize(window_, place.width, place.height);
    if (seen) SDL_SetWindowPosition(window_, place.x, place.y);
}

}  // namespace desktop
