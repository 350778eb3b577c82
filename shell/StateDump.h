#pragma once
// The state dump written at the end of an automated run, as plain data, and its JSON form.
// Collecting the data from the running game is StateCollector's job; this file only writes.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "state/BoardState.h"

namespace shell {

struct WidgetState {
    std::string name;
    float x = 0;  // world rectangle, design units
    float y = 0;
    float width = 0;
    float height = 0;
    bool visible = true;
    std::string image;                // the image file shown (images and buttons), empty when none
    std::optional<std::string> text;  // what a digit label shows
};

struct StateDump {
    int frame = 0;               // frames run
    std::string scene = "none";  // name of the running scene, "none" without one
    int gameMode = 0;
    std::vector<std::string> overlays;  // bottom to top
    std::vector<WidgetState> widgets;
    std::optional<BoardState> board;
    int bestClassic = 0;
    int bestHex = 0;
    int bestGem = 0;
    bool soundOn = true;
    bool musicOn = true;
    std::vector<int> recordData;
    std::vector<int> recordMatrix;
    std::vector<int> recordGemMatrix;
};

nlohmann::ordered_json toJson(const StateDump& dump);
nlohmann::ordered_json toJson(const BoardState& board);

// Writes the dump, pretty-printed, as OutputFile.h says; false (and why, when `problem` is given)
// when it cannot be written.
bool writeStateDump(const StateDump& dump, const std::string& path, std::string* problem = nullptr);

}  // namespace shell
