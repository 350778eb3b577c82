/*
 * Keeps the window settings of the data folder in memory, applies them to a window and writes them
 * back when they have changed. settings_ mirrors what was last read or written, and remember
 * compares the window against it.
 */
#include "desktop/WindowMemory.h"

#include "engine/base/Log.h"

namespace desktop {

WindowMemory::WindowMemory(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) settings_ = readWindowSettings(folder_);
}

void WindowMemory::restore(DesktopWindow& window, bool keepSize) {
    const bool placed = settings_.place && !keepSize;
    if (settings_.fullScreen) {
        // Placed first, the window would keep that size: the window system takes the two in turn.
        if (placed) window.keepWindowedPlace(*settings_.place);
        window.setFullScreen(true);
    } else if (placed) {
        window.placeAt(*settings_.place);
    }
}

void WindowMemory::toggleFullScreen(DesktopWindow& window) {
    window.setFullScreen(!window.fullScreen());
    remember(window);
}

void WindowMemory::remember(const DesktopWindow& window) {
    if (folder_.empty()) return;
    // Starts from the remembered settings, so a window that reports no place leaves the old place
    // standing.
    WindowSettings now = settings_;
    now.fullScreen = window.fullScreen();
    if (std::optional<WindowPlace> place = window.windowedPlace()) now.place = place;
    if (now == settings_) return;
    std::string problem;
    if (writeWindowSettings(folder_, now, problem)) {
        // Taken over only after a successful write; after a failure the next call still sees a
        // difference and tries again.
        settings_ = now;
    } else {
        eng::log("window: the window's settings are not remembered: %s", problem.c_str());
    }
}

}  // namespace desktop
