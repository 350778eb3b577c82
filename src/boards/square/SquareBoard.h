#pragma once
// The rules of a square board as plain data and functions: the 10 × 10 cells, the waiting
// pieces, the score, and what a placement fills, clears and scores. No engine types: the board
// layer asks and animates what it answers, and a test can play a game without a director.
//
// Cells hold -1 when empty, otherwise a colour index (0 to 8 for the pieces' groups; boards built
// on this one may keep other values, such as the gem board's cross cells).

#include <optional>
#include <vector>

#include "boards/Random.h"
#include "boards/rules/BoardRules.h"
#include "boards/square/SquareGrid.h"
#include "boards/square/SquarePendingTile.h"
#include "boards/square/SquareTileCatalogue.h"
#include "state/BoardRecord.h"

// A cell of a full line as it is cleared: each cell once, for the first line that claimed it.
struct ClearedCell {
    BoardCell cell;
    int line = 0;  // number of that line in the check's order (rows first, then columns)
};

// What one placement did, in the order the screen shows it.
struct Placement : PlacedPiece {
    int lineCount = 0;  // full lines: rows top to bottom, then columns left to right
    std::vector<ClearedCell> cleared;
    int points = 0;  // added to the score
};

class SquareBoard : public BoardRules<SquareGrid> {
public:
    // The catalogue and the generator must outlive the board.
    SquareBoard(const SquareTileCatalogue& catalogue, RandomSource& random);

    // Places waiting piece k with its first cell on (row, col): fills the cells, takes the piece
    // from the list and draws its replacement (so the draw sees the score before this
    // placement), clears the full lines and adds the points. Nothing when it does not fit.
    std::optional<Placement> place(int piece, int row, int col);

    // Colour index kept for a piece group: groups 9, 10 and 11 share colours 6, 7 and 8.
    static int colourOfGroup(int group) { return SquareGrid::colourOfGroup(group); }

protected:
    // Finds the full lines, clears them and scores the placement.
    virtual void clearLines(Placement& placement);
    // Lists the cells of the full lines (numbers in SquareGrid::lines()) into the placement, each
    // cell once for the first line that claims it, and answers how many lines there are.
    int listCleared(const std::vector<int>& full, Placement& placement) const;
    // The placement's points for its lines, added to the score.
    void scoreLines(int lines, Placement& placement);
};
