/*
 * Reads and writes the small JSON file of window settings. The reader treats the file as
 * unreliable input: each value is checked for type and range, and what does not pass is logged and
 * replaced by its default. The writer leaves out the place when there is none, which the reader
 * accepts without a log line.
 */
#include "desktop/WindowSettings.h"

#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "shell/OutputFile.h"

namespace desktop {

namespace {

// Sizes and places SDL and the window systems take; anything beyond is not a window of ours.
constexpr int kLargestSide = 16384;
constexpr int kFarthest = 65536;

// Gives nullopt for a missing key, a value that is not an integer (12.5 or "12") and one outside
// low to high, both ends allowed. The range is tested on the wide type, before the value is
// narrowed to int.
std::optional<int> whole(const nlohmann::json& doc, const char* key, int low, int high) {
    if (!doc.contains(key) || !doc[key].is_number_integer()) return std::nullopt;
    const long long value = doc[key].get<long long>();
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

WindowSettings readWindowSettings(const std::string& folder) {
    const std::string path = folder + kWindowSettingsFile;
    const std::optional<std::string> text = eng::FileUtils::readFileAtPath(path);
    if (!text) return {};
    // The real file holds five short values at most, so a longer one is turned away before it is
    // parsed.
    if (text->size() > 4096) {
        eng::log("window: %s is not a window settings file (too long); not used", path.c_str());
        return {};
    }
    // With exceptions turned off, malformed text gives a discarded value. That is not an object
    // either, so the next check catches both cases.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        eng::log("window: %s is not a JSON object; not used", path.c_str());
        return {};
    }
    WindowSettings settings;
    // The two parts are judged apart: a bad fullScreen stays false, and a good place is still
    // read.
    if (doc.contains("fullScreen")) {
        if (doc["fullScreen"].is_boolean()) {
            settings.fullScreen = doc["fullScreen"].get<bool>();
        } else {
            eng::log("window: fullScreen in %s is not true or false; not used", path.c_str());
        }
    }
    // Either key shows that a place was meant, so only then is a bad one logged. The place is
    // taken whole or not at all: a width of 0 drops x, y and height with it.
    if (doc.contains("x") || doc.contains("width")) {
        auto x = whole(doc, "x", -kFarthest, kFarthest);
        auto y = whole(doc, "y", -kFarthest, kFarthest);
        auto width = whole(doc, "width", 1, kLargestSide);
        auto height = whole(doc, "height", 1, kLargestSide);
        if (x && y && width && height) {
            settings.place = WindowPlace{*x, *y, *width, *height};
        } else {
            eng::log("window: the place in %s is not four whole numbers in range; not used",
                     path.c_str());
        }
    }
    return settings;
}

bool writeWindowSettings(const std::string& folder, const WindowSettings& settings,
                         std::string& problem) {
    // The ordered kind writes the keys in the order they are added here.
    nlohmann::ordered_json doc;
    doc["fullScreen"] = settings.fullScreen;
    if (settings.place) {
        doc["x"] = settings.place->x;
        doc["y"] = settings.place->y;
        doc["width"] = settings.place->width;
        doc["height"] = settings.place->height;
    }
    const std::string path = folder + kWindowSettingsFile;
    std::string why;
    if (!shell::writeOutputFile(path, doc.dump() + "\n", why)) {
        problem = "'" + path + "' cannot be written: " + why;
        return false;
    }
    return true;
}

}  // namespace desktop
