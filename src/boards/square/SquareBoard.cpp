/*
 * Turns the shared placement into a scored move: the piece is put down, full lines are listed and
 * emptied, and points are added, each stage leaving its result in one Placement.
 */
#include "boards/square/SquareBoard.h"

#include <algorithm>

#include "boards/square/SquareScoring.h"

SquareBoard::SquareBoard(const SquareTileCatalogue& catalogue, RandomSource& random)
    : BoardRules(catalogue, random) {}

std::optional<Placement> SquareBoard::place(int piece, int row, int col) {
    Placement placement;
    if (!putPiece(piece, row, col, placement)) return std::nullopt;
    clearLines(placement);
    return placement;
}

int SquareBoard::listCleared(const std::vector<int>& full, Placement& placement) const {
    const std::vector<BoardLine>& lines = SquareGrid::lines();
    int number = 0;
    // number counts the full lines found, not their place in lines(): with row 2 and column 5 full
    // they become 0 and 1, and the shared cell is listed once under 0, giving 19 cells.
    for (int n : full) {
        for (BoardCell c : lines[n].cells) {
            bool listed = std::any_of(placement.cleared.begin(), placement.cleared.end(),
                                      [&](const ClearedCell& x) { return x.cell == c; });
            if (!listed) placement.cleared.push_back({c, number});
        }
        ++number;
    }
    return number;
}

void SquareBoard::scoreLines(int lines, Placement& placement) {
    setLineCount(lines);
    placement.lineCount = lines;
    placement.points = placementPoints(lines, placement.cellCount());
    addScore(placement.points);
}

void SquareBoard::clearLines(Placement& placement) {
    // Listing has to finish before any cell is emptied, or a crossing line would no longer count
    // as full.
    const int lines = listCleared(fullLines(), placement);
    for (const ClearedCell& x : placement.cleared) setCell(x.cell.row, x.cell.col, kEmpty);
    scoreLines(lines, placement);
}
