#pragma once
// A board cell of the classic board.

#include "boards/square/SquareGameElement.h"

class BriselPuzzleGameElement : public SquareGameElement {
public:
    // A new cell for (row, col), not yet in the scene; the caller places and adds it.
    static BriselPuzzleGameElement* create(int row, int col);
};
