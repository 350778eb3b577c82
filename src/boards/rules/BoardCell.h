#pragma once
// A board's cells as plain values, the same on every board: a position of its grid, a position
// with what it held, the lines a placement checks and the game-over test's answer.

#include <vector>

struct BoardCell {
    int row = 0;
    int col = 0;
    friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

// A cell with what it held.
struct CellValue {
    BoardCell cell;
    int value = 0;
};

// One line a placement checks. `direction` and `index` say which line of the board it is (the
// square boards: 0 rows, 1 columns; the hexagonal board: 0 rows, 1 diagonals falling to the left,
// 2 rising to the left).
struct BoardLine {
    int direction = 0;
    int index = 0;
    std::vector<BoardCell> cells;

    int length() const { return static_cast<int>(cells.size()); }
};

// The game-over test: which waiting pieces fit somewhere, and whether none does. A finished game
// leaves an empty board; `emptied` lists what its cells held, row by row.
struct GameOverVerdict {
    std::vector<bool> pieceFits;  // in list order
    bool over = false;
    std::vector<CellValue> emptied;
};
