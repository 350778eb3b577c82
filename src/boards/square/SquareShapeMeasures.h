#pragma once
// The measures of a piece shape that decide how the piece is held and where it rests: spans,
// first cell, the local extent of its cells, the lift above the finger and the slot offset.
// Local layout: mask cell (i, j) is centred at (-140 + 70 j, 105 - 70 i), the board's pitch.

#include "boards/square/SquarePendingTile.h"
#include "engine/base/Geometry.h"

struct SquareShapeMeasures {
    int cellCount = 0;
    eng::Vec2 cellOrigin{-140.0f, 105.0f};  // local position of mask cell (0, 0)
    eng::Size offsetSize;
    int firstRow = 0;  // mask position of the first cell in row-major order
    int firstCol = 0;
    int rowSpan = 0;  // last mask row with a cell minus firstRow
    int colSpan = 0;  // maxCol - minCol
    int minX = 10000;
    int maxCol = 0;
    int minCol = 5;
    int maxX = -10000;
    float colSpanF = 0.0f;

    // Recomputes every measure from the shape.
    void measure(const SquarePendingTile& tile);

    // Local centre of mask cell (i, j).
    eng::Vec2 getPointByRowCol(int i, int j) const {
        return eng::Vec2(cellOrigin.x + 70.0f * j, cellOrigin.y - 70.0f * i);
    }
    // The lift applied while the piece is dragged, so it floats above the finger.
    eng::Vec2 getOffsetSize() const;
    // The offset of the shape within its slot.
    eng::Vec2 getOrginPos() const;
};
