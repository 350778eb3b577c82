#pragma once
// The square boards' grid for the shared rules: every position of the 10 × 10 grid is a cell, a
// piece's mask lands as it is drawn, and a placement checks the 10 rows (top to bottom), then the
// 10 columns (left to right).

#include <vector>

#include "boards/Random.h"
#include "boards/rules/BoardCell.h"
#include "boards/square/SquareTileCatalogue.h"

struct SquareGrid {
    using Shape = SquarePendingTile;
    using Catalogue = SquareTileCatalogue;
    static constexpr int kSize = 10;

    static constexpr bool isCell(int row, int col) {
        return row >= 0 && row < kSize && col >= 0 && col < kSize;
    }
    // Board position of mask cell `cell` when the mask's first cell `first` lies on `anchor`.
    static constexpr BoardCell land(BoardCell first, BoardCell anchor, BoardCell cell) {
        return {anchor.row + (cell.row - first.row), anchor.col + (cell.col - first.col)};
    }
    // Lines 0 to 9 are the rows, 10 to 19 the columns.
    static const std::vector<BoardLine>& lines();
    // Colour index kept for a piece group: groups 9, 10 and 11 share colours 6, 7 and 8.
    static constexpr int colourOfGroup(int group) {
        return group >= 9 && group <= 11 ? group - 3 : group;
    }
    // The square boards' draw opens the larger shapes as the running score grows.
    static const Shape* draw(const Catalogue& catalogue, int score, RandomSource& random) {
        return catalogue.randTiles(score, random);
    }
};
