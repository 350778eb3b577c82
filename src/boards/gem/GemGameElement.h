#pragma once
// A board cell of the gem board: the classic cell, with its own block for a cross cell.

#include "boards/square/SquareGameElement.h"

class GemGameElement : public SquareGameElement {
public:
    static GemGameElement* create(int row, int col);
    // The block of a cross cell.
    static constexpr const char* kCrossImage = "fangk_tx.png";

protected:
    std::string blockImage(int color) const override;
};
