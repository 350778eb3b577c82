#pragma once
// The program's surface: a resizable high-density-aware SDL window with a vsync renderer (the
// cheaper of SDL's software and accelerated ones unless the caller forces one), or,
// headless, a software surface of the frame size. Either way the director's view gets the frame
// size in drawable pixels.

#include <memory>
#include <optional>
#include <string>

#include "desktop/InputTranslator.h"
#include "desktop/WindowSettings.h"
#include "engine/sdl/SdlRenderer.h"
#include "shell/FrameSize.h"

struct SDL_Window;

namespace desktop {

class DesktopWindow {
public:
    ~DesktopWindow();

    // Null, with the reason in `error`, when SDL cannot give us a surface.
    static std::unique_ptr<DesktopWindow> openWindow(
        const std::string& title, int width, int height, std::string& error,
        eng::RendererPreference renderer = eng::RendererPreference::Auto);
    static std::unique_ptr<DesktopWindow> openHeadless(int width, int height, std::string& error);

    bool headless() const { return window_ == nullptr; }
    eng::SdlRenderer& renderer() { return *renderer_; }
    WindowMetrics metrics() const;
    // Frame size in device pixels: the drawable size of the window, or the headless surface.
    int frameWidth() const;
    int frameHeight() const;
    uint32_t windowId() const;
    // As the player's resize does: a window asks the window system for that size (and hears
    // back through its events); headless, the surface takes it at once. False when refused.
    bool resize(int width, int height);

    // Full screen on the window's display, or a window again; headless only remembers it.
    void setFullScreen(bool on);
    bool fullScreen() const { return fullScreen_; }
    // The window's place and size out of full screen (while full screen, the ones it had before);
    // nothing headless.
    std::optional<WindowPlace> windowedPlace() const;
    // Moves and sizes the window to a remembered place, when a display shows enough of it.
    void placeAt(const WindowPlace& place);
    // The place to go back to when full screen ends (a window that opens full screen).
    void keepWindowedPlace(const WindowPlace& place);

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer_;
    int headlessWidth_ = 0;
    int headlessHeight_ = 0;
    bool fullScreen_ = false;
    std::optional<WindowPlace> windowed_;  // kept on going full screen
};

using shell::applyFrameSize;

}  // namespace desktop
