#pragma once
// The window's full screen, place and size carried from one launch to the next (WindowSettings):
// restored as the window opens, written when full screen is toggled (so that a killed program
// still remembers it) and when the program ends. A headless run has no place to remember; it
// keeps the remembered one and only toggles full screen.

#include <string>

#include "desktop/DesktopWindow.h"
#include "desktop/WindowSettings.h"

namespace desktop {

class WindowMemory {
public:
    // folder: the data folder, ending in '/'; empty when nothing can be written there.
    explicit WindowMemory(std::string folder);

    // keepSize: the command line chose the size, which the remembered one does not override.
    void restore(DesktopWindow& window, bool keepSize);
    // F11: full screen on or off, and remembered at once.
    void toggleFullScreen(DesktopWindow& window);
    void remember(const DesktopWindow& window);

private:
    std::string folder_;
    WindowSettings settings_;
};

}  // namespace desktop
