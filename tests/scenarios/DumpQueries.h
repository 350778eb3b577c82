#pragma once
// Reading a run's state dump and trace the way a player reads the screen: a widget by name (the
// one drawn on top), where to press it, what image or text it shows, the open overlays, the
// sounds of one frame; and input lines for presses and drags.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"

namespace scenario {

struct Point {
    double x = 0, y = 0;
};

inline std::string event(int frame, const char* kind, Point p) {
    return std::to_string(frame) + " " + kind + " " + std::to_string(p.x) + " " +
           std::to_string(p.y);
}

// The named widget drawn on top: an overlay's "curScore" over the board's.
inline const nlohmann::json* widget(const scenario::RunResult& r, const std::string& name) {
    const nlohmann::json* found = nullptr;
    for (const nlohmann::json& w : r.dump["widgets"]) {
        if (w["name"] == name) found = &w;
    }
    return found;
}

inline std::optional<Point> centreOf(const scenario::RunResult& r, const std::string& name) {
    const nlohmann::json* w = widget(r, name);
    if (w == nullptr || !(*w)["visible"].get<bool>()) return std::nullopt;
    const nlohmann::json& rect = (*w)["rect"];
    return Point{rect[0].get<double>() + rect[2].get<double>() / 2,
                 rect[1].get<double>() + rect[3].get<double>() / 2};
}

inline std::string imageOf(const scenario::RunResult& r, const std::string& name) {
    const nlohmann::json* w = widget(r, name);
    return w != nullptr && w->contains("image") ? (*w)["image"].get<std::string>() : "";
}

inline std::string textOf(const scenario::RunResult& r, const std::string& name) {
    const nlohmann::json* w = widget(r, name);
    return w != nullptr && w->contains("text") ? (*w)["text"].get<std::string>() : "";
}

inline std::vector<std::string> overlays(const scenario::RunResult& r) {
    return r.dump["overlays"].get<std::vector<std::string>>();
}

// Sounds heard (audible) at one frame.
inline std::vector<std::string> soundsAt(const scenario::RunResult& r, int frame) {
    std::vector<std::string> files;
    for (const nlohmann::json& e : r.traceEvents("sound")) {
        if (e["frame"] == frame) files.push_back(e["file"]);
    }
    return files;
}

}  // namespace scenario
