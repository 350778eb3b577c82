#pragma once
// The fit test of a shape on a square board, over whatever holds the cells' flags. A cell is
// free when it exists and is neither filled nor already claimed (marked) by the dragged piece.

#include "boards/square/SquarePendingTile.h"

class SquareCellGrid {
public:
    virtual ~SquareCellGrid() = default;
    virtual bool hasCell(int row, int col) const = 0;  // within the board and in its mask
    virtual bool isFilled(int row, int col) const = 0;
    virtual bool isMarked(int row, int col) const = 0;
    virtual void setMarked(int row, int col, bool marked) = 0;
    // Every cell that is not filled loses its mark (and whatever preview it shows).
    virtual void clearMarks() = 0;
};

// Fit test with the shape's first cell (firstRow, firstCol of its mask) on board cell
// (row, col): marks the cells it would cover and answers whether all of them were free. Marks of
// a failed test may remain; callers clear the marks before each test.
bool matchShapeAt(SquareCellGrid& grid, const SquarePendingTile& tile, int firstRow, int firstCol,
                  int row, int col);

// True when the shape fits nowhere on the board. The marks of a successful try stay.
bool shapeFitsNowhere(SquareCellGrid& grid, const SquarePendingTile& tile, int firstRow,
                      int firstCol);
