#pragma once
// What a board shows, as plain data: read by the desktop's state dump and by tests.

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"

struct PieceState {
    int group = 0;
    int variant = 0;
    float x = 0;
    float y = 0;
    float scale = 1;
    eng::Rect touchRect;
    bool dimmed = false;
};

struct BoardState {
    int score = 0;
    int shownScore = 0;
    bool gameOver = false;
    // Rows from the top; the colour index, -1 for an empty cell, nullopt where the board has no
    // cell.
    std::vector<std::vector<std::optional<int>>> cells;
    std::vector<PieceState> pieces;  // in list order
    std::optional<int> selected;     // index into pieces
};
