#include "boards/gem/GemBoard.h"

#include <algorithm>
#include <utility>

GemBoard::GemBoard(const GemPendingTileManager& catalogue, RandomSource& random)
    : SquareBoard(catalogue, random) {}

std::optional<GemPlacement> GemBoard::placeGem(int piece, int row, int col) {
    std::optional<Placement> placed = place(piece, row, col);
    if (!placed) return std::nullopt;
    GemPlacement result;
    static_cast<Placement&>(result) = std::move(*placed);
    static_cast<GemClear&>(result) = last_;
    return result;
}

void GemBoard::refill(PlacedPiece& placement) {
    // Pieces come in threes: nothing while some still wait. refill() runs before the clear, so
    // all three see the score before this placement's points.
    if (!waiting().empty()) return;
    for (int k = 0; k < kWaitingPieces; ++k) {
        if (std::optional<PieceId> next = draw()) {
            waiting().push_back(*next);
            placement.drawn.push_back(*next);
        }
    }
}

void GemBoard::clearLines(Placement& placement) {
    last_ = {};
    // Listed as on the classic board: rows top to bottom, then columns left to right, each cell
    // for the first line that claims it.
    const std::vector<int> full = fullLines();
    bool fullRow[kSize] = {};
    bool fullCol[kSize] = {};
    for (int n : full) {
        const BoardLine& line = SquareGrid::lines()[n];
        (line.direction == 0 ? fullRow : fullCol)[line.index] = true;
    }
    const int lines = listCleared(full, placement);

    for (const ClearedCell& x : placement.cleared) {
        const BoardCell c = x.cell;
        // A cross cell on a cleared line goes off; where a row and a column of this clear meet,
        // the cell is a cross cell afterwards, one that went off as well: its blast runs a
        // second later from a cell that is a cross cell again.
        if (cell(c.row, c.col) == kCross) last_.blasts.push_back(c);
        const bool meeting = fullRow[c.row] && fullCol[c.col];
        setCell(c.row, c.col, meeting ? kCross : kEmpty);
        if (meeting) last_.crossed.push_back(c);
    }
    scoreLines(lines, placement);
}

int GemBoard::blastPoints(int crushed, int directions) {
    return 10 * (crushed + directions * (5 * directions + 5));
}

std::optional<Blast> GemBoard::crossCrush(int row, int col) {
    // A blast due after the verdict finds the board already emptied and the score final.
    if (gameOver() || !isCell(row, col)) return std::nullopt;
    Blast blast;
    blast.at = {row, col};
    struct Way {
        BlastWay way;
        int dRow, dCol;
    };
    const Way ways[] = {{BlastWay::Up, -1, 0},
                        {BlastWay::Down, 1, 0},
                        {BlastWay::Right, 0, 1},
                        {BlastWay::Left, 0, -1}};
    for (const Way& w : ways) {
        BlastDirection direction;
        direction.way = w.way;
        for (int r = row + w.dRow, c = col + w.dCol; isCell(r, c); r += w.dRow, c += w.dCol) {
            direction.cells.push_back({r, c});
        }
        if (direction.cells.empty()) continue;  // the blast lies on this edge
        for (int k = 0; k < static_cast<int>(direction.cells.size()); ++k) {
            const BoardCell c = direction.cells[k];
            const int value = cell(c.row, c.col);
            if (value == kEmpty) continue;
            setCell(c.row, c.col, kEmpty);
            direction.emptied.push_back({c, k + 1, value});
            if (value == kCross) {
                blast.chained.push_back(c);
            } else {
                ++blast.crushed;
            }
        }
        blast.directions.push_back(std::move(direction));
    }
    blast.points = blastPoints(blast.crushed, blast.directionCount());
    addScore(blast.points);
    setLineCount(blast.directionCount());
    return blast;
}

int GemBoard::cellFromSaved(int value) const {
    return value == kCross ? kCross : BoardRules::cellFromSaved(value);
}

void GemBoard::readPieces(const BoardRecord& record, int& replaced) {
    // A used-up slot stays empty: the saved pieces close up to the left, as the list does.
    for (int k = 0; k < kWaitingPieces; ++k) {
        PieceId id = record.piece(k);
        if (catalogue().getTiles(id.group, id.variant) != nullptr) waiting().push_back(id);
    }
    if (!waiting().empty()) return;
    // No piece to place would leave the game stuck before its first move: a fresh three instead,
    // as after the last one placed.
    for (int k = 0; k < kWaitingPieces; ++k) {
        ++replaced;
        if (std::optional<PieceId> next = draw()) waiting().push_back(*next);
    }
}

void GemBoard::writePieces(BoardRecord& record) const {
    for (int k = 0; k < kWaitingPieces; ++k) {
        const bool waits = k < static_cast<int>(pieces().size());
        record.setPiece(k, waits ? pieces()[k] : PieceId{-1, -1});
    }
}
