#pragma once
// The hexagonal board's grid as plain data: which of the 9 × 9 positions are cells, the 27 lines
// a placement checks, and where a piece's mask cells land. Odd rows sit half a cell to the right
// of even rows, so a step down from an odd row lands one column further than from an even row.

#include <vector>

#include "boards/rules/BoardCell.h"

inline constexpr int kHexGridSize = 9;
inline constexpr int kHexLineCount = 27;

// 1 where the 9 × 9 grid has a cell: a hexagon of 61 cells, 5 on each side.
inline constexpr int TileMatrix[kHexGridSize][kHexGridSize] = {
    {0, 0, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 0, 0},
};

// Column of each row's first cell, as the diagonals count it.
inline constexpr int ZeroArray[kHexGridSize] = {2, 1, 1, 0, 0, 0, 1, 1, 2};

constexpr bool isHexCell(int row, int col) {
    return row >= 0 && row < kHexGridSize && col >= 0 && col < kHexGridSize &&
           TileMatrix[row][col] > 0;
}

// One line of the check: 9 rows, then 9 diagonals falling to the left (cells top to bottom),
// then 9 rising to the left (cells bottom to top); `index` is 0 to 8 within its direction.
using HexLine = BoardLine;

// The 27 lines in the order a placement checks them; a line's number is its place here.
inline const std::vector<HexLine>& hexLines() {
    static const std::vector<HexLine> lines = [] {
        std::vector<HexLine> all;
        auto add = [&all](int direction, int index, int row, int col) {
            if (!isHexCell(row, col)) return;
            if (all.empty() || all.back().direction != direction || all.back().index != index)
                all.push_back({direction, index, {}});
            all.back().cells.push_back({row, col});
        };
        for (int r = 0; r < kHexGridSize; ++r) {
            for (int c = 0; c < kHexGridSize; ++c) add(0, r, r, c);
        }
        for (int i = 0; i < kHexGridSize; ++i) {
            for (int j = 0; j < kHexGridSize; ++j)
                add(1, i, j, i + ZeroArray[j] + (j > 4 ? 4 - j : 0));
        }
        for (int i = 0; i < kHexGridSize; ++i) {
            for (int j = kHexGridSize - 1; j >= 0; --j)
                add(2, i, j, i + ZeroArray[j] + (j > 3 ? 0 : j - 4));
        }
        return all;
    }();
    return lines;
}

// Board position of mask cell `cell` when the mask's first cell `first` lies on board cell
// `anchor`. Masks are drawn as if their row 0 were an even row: put on an odd board row, their
// odd rows land on even board rows and move one column right. No shift is made for a mask whose
// first cell is on an odd row; the only such shapes have a single row.
constexpr BoardCell maskCellOnBoard(BoardCell first, BoardCell anchor, BoardCell cell) {
    const int row = anchor.row + (cell.row - first.row);
    int col = anchor.col + (cell.col - first.col);
    if (anchor.row % 2 == 1 && cell.row % 2 == 1 && first.row % 2 == 0) col += 1;
    return {row, col};
}
