#pragma once
// A waiting piece of the hexagonal board: its cells laid out from the catalogue's 4 × 4 mask with
// the board's stagger (odd rows half a cell to the right), how it is held and where it rests, and
// its slide onto the board (WaitingPiece). Looks and measures only: whether it fits is the board
// model's.

#include "boards/WaitingPiece.h"
#include "boards/hex/PendingTile.h"
#include "engine/scene/Sprite.h"

class PendingNode : public WaitingPiece {
public:
    static constexpr int kMaskSize = 4;

    static PendingNode* create();

    const PendingTile* tile = nullptr;  // the shape; the catalogue owns it

    // Builds the cells from `tile` and computes the measures; nothing when tile is null.
    void configData();

    // Local centre of mask cell (i, j): the board's pitches of 80 and 68, odd rows 40 right.
    eng::Vec2 getPointByRowCol(int i, int j) const;
    // The lift applied while dragging: half the piece's width left, 0.7 of its height up.
    eng::Vec2 getOffsetSize() const;
    // The offset of the shape within its slot.
    eng::Vec2 getOrginPos() const;
    eng::Vec2 firstCellPosition() const override { return getPointByRowCol(firstRow, firstCol); }

    eng::Vec2 cellOrigin{-160.0f, 102.0f};
    eng::Size offsetSize;
    int firstRow = 0;
    int firstCol = 0;
    int rowSpan = 0;
    int minX = 10000;
    int maxCol = 0;
    int minCol = 5;
    int maxX = -10000;
    eng::Sprite* firstElement = nullptr;
    eng::Sprite* elements[kMaskSize][kMaskSize] = {};
};
