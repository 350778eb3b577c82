/*
 * Lays a shape's mask over the grid cell by cell, and repeats this from each existing board cell
 * to learn whether the shape fits anywhere. The marks take part in the test, because a marked cell
 * no longer counts as free.
 */
#include "boards/square/SquareCellGrid.h"

#include "boards/square/SquareBoardGeometry.h"

namespace {

bool inBoard(int row, int col) {
    return row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize;
}

bool isFree(const SquareCellGrid& grid, int row, int col) {
    return grid.hasCell(row, col) && !grid.isFilled(row, col) && !grid.isMarked(row, col);
}

}  // namespace

bool matchShapeAt(SquareCellGrid& grid, const SquarePendingTile& tile, int firstRow, int firstCol,
                  int row, int col) {
    if (!inBoard(row, col) || !isFree(grid, row, col)) return false;
    for (int i = firstRow; i < kShapeSize; ++i) {
        int r = row + (i - firstRow);
        bool rowFits = true;
        for (int j = 0; j < kShapeSize; ++j) {
            if (tile.mask[i][j] <= 0) continue;
            // A cell can lie left of the first one: with firstCol 2, mask column 0 on board column
            // 5 gives 5 + (0 - 2) = 3.
            int c = col + (j - firstCol);
            if (!inBoard(r, c)) return false;
            if (!isFree(grid, r, c)) {
                // A taken cell fails the test only at the end of its row, so the row's other free
                // cells are still marked.
                rowFits = false;
            } else {
                grid.setMarked(r, c, true);
            }
        }
        if (!rowFits) return false;
    }
    return true;
}

bool shapeFitsNowhere(SquareCellGrid& grid, const SquarePendingTile& tile, int firstRow,
                      int firstCol) {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (!grid.hasCell(r, c)) continue;
            grid.clearMarks();
            if (matchShapeAt(grid, tile, firstRow, firstCol, r, c)) return false;
        }
    }
    return true;
}
