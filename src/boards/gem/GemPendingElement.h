#pragma once
// A cell sprite of a gem piece: the classic piece cell (a waiting piece never holds a cross).

#include "boards/square/SquarePendingElement.h"

class GemPendingElement : public SquarePendingElement {
public:
    // A new, still imageless sprite for mask position (row, col).
    static GemPendingElement* create(int row, int col);
};
