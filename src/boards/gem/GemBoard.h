#pragma once
// The rules of the gem board: the square board's, with cross cells and their blasts. A cell
// where a row and a column clear together becomes a cross cell; a later line through a cross
// cell sets it off, and a second later its blast empties the four directions from it. Pieces
// come three at a time, once the last waiting one has been placed. No engine types: the gem
// layer asks and animates what it answers.

#include <optional>
#include <vector>

#include "boards/gem/GemPendingTileManager.h"
#include "boards/square/SquareBoard.h"

// What a gem placement's clear did beyond the square board's: in the order of `cleared`, which
// lists every cell of the full lines as on the classic board, these cells included. A cross cell
// where a full row and a full column meet is in both lists: it goes off and stays a cross cell.
struct GemClear {
    std::vector<BoardCell> crossed;  // cells on a full row and a full column: now cross cells
    std::vector<BoardCell> blasts;   // cross cells on a full line: their blasts started; emptied
                                     // unless they are crossed as well
};

struct GemPlacement : Placement, GemClear {};

// The four directions of a blast, in the order they are walked.
enum class BlastWay { Up, Down, Right, Left };

// A cell a blast emptied.
struct BlastStep {
    BoardCell cell;
    int step = 0;   // 1 for the cell next to the blast, counting outward
    int value = 0;  // what the cell held (GemBoard::kCross for a cross cell)
};

struct BlastDirection {
    BlastWay way = BlastWay::Up;
    std::vector<BoardCell> cells;    // nearest first; the last lies on the board's edge
    std::vector<BlastStep> emptied;  // the filled cells met, nearest first

    // Seconds after the blast when the cell of this step bursts on the screen.
    float burstDelay(int step) const {
        return 0.8f * static_cast<float>(step + 1) / static_cast<float>(cells.size() + 1);
    }
};

// What one blast did.
struct Blast {
    BoardCell at;
    std::vector<BlastDirection> directions;  // only those holding at least one cell
    int crushed = 0;                         // ordinary filled cells emptied
    std::vector<BoardCell> chained;          // cross cells met: emptied, their blasts started
    int points = 0;                          // added to the score

    int directionCount() const { return static_cast<int>(directions.size()); }
};

class GemBoard : public SquareBoard {
public:
    static constexpr int kCross = 100;  // filled like any block; saved as 100
    // Seconds between a blast's start and its crossCrush().
    static constexpr float kBlastDelay = 1.0f;

    GemBoard(const GemPendingTileManager& catalogue, RandomSource& random);

    bool isCross(int row, int col) const { return cell(row, col) == kCross; }

    // place(), its result with the cross cells and blasts; nothing when the piece does not fit.
    std::optional<GemPlacement> placeGem(int piece, int row, int col);
    // The cross cells and blasts of the latest placement (for callers that placed through
    // SquareBoard).
    const GemClear& lastClear() const { return last_; }

    // Runs the blast started at (row, col) along the four directions from it, leaving its own
    // cell as it is (emptied when the blast started, or a cross cell again where the two lines
    // that set it off met): empties what it meets, adds its points at once and sets lineCount()
    // to the number of directions. The cells are free at once; no line is checked. Nothing once
    // the game is over or off the board.
    std::optional<Blast> crossCrush(int row, int col);

    // Points of a blast that emptied `crushed` ordinary cells in `directions` directions.
    static int blastPoints(int crushed, int directions);

protected:
    void refill(PlacedPiece& placement) override;
    void clearLines(Placement& placement) override;
    int cellFromSaved(int value) const override;
    void readPieces(const BoardRecord& record, int& replaced) override;
    void writePieces(BoardRecord& record) const override;

private:
    GemClear last_;
};
