#pragma once
// What a window remembers for the next launch: full screen or not, and the place and size of the
// window when it is not, kept as "window.json" in the data folder. A file that cannot be read
// or holds something else is named in a log line and the window opens as it would without it.

#include <optional>
#include <string>

namespace desktop {

struct WindowPlace {
    int x = 0;  // window coordinates of the top left corner, across all displays
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct WindowSettings {
    bool fullScreen = false;
    std::optional<WindowPlace> place;
    bool operator==(const WindowSettings&) const = default;
};

inline constexpr const char* kWindowSettingsFile = "window.json";

// `folder` ends in '/'. No file: the defaults, quietly.
WindowSettings readWindowSettings(const std::string& folder);
// Written whole under a temporary name and renamed over the old file; false with the reason.
bool writeWindowSettings(const std::string& folder, const WindowSettings& settings,
                         std::string& problem);

}  // namespace desktop
