#pragma once
// The program's surface: a resizable high-density-aware SDL window with a vsync renderer, or,
// headless, a software surface of the frame size. Either way the director's view gets the frame
// size in drawable pixels and the game's design-resolution policy.

#include <memory>
#include <string>

#include "desktop/InputTranslator.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace desktop {

class DesktopWindow {
public:
    ~DesktopWindow();

    // Null, with the reason in `error`, when SDL cannot give us a surface.
    static std::unique_ptr<DesktopWindow> openWindow(const std::string& title, int width,
                                                     int height, std::string& error);
    static std::unique_ptr<DesktopWindow> openHeadless(int width, int height, std::string& error);

    bool headless() const { return window_ == nullptr; }
    eng::SdlRenderer& renderer() { return *renderer_; }
    WindowMetrics metrics() const;
    // Frame size in device pixels: the drawable size of the window, or the headless surface.
    int frameWidth() const;
    int frameHeight() const;
    uint32_t windowId() const;

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer_;
    int headlessWidth_ = 0;
    int headlessHeight_ = 0;
};

// Gives the director's view the frame size and the launch's design resolution: 720 x 1280 with
// fixed width on tall or narrow screens, fixed height otherwise, decided by the same test the
// launch uses. Creates the view when the director has none.
void applyFrameSize(int frameWidth, int frameHeight);

}  // namespace desktop
