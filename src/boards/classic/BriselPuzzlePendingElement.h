#pragma once
// A cell sprite of a classic piece.

#include "boards/square/SquarePendingElement.h"

class BriselPuzzlePendingElement : public SquarePendingElement {
public:
    // A new, still imageless sprite for mask position (row, col).
    static BriselPuzzlePendingElement* create(int row, int col);
};
