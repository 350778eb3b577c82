#pragma once
// The rules of the hexagonal board as plain data and functions: the 61 cells of the 9 × 9 grid,
// the waiting pieces, the score, and the full lines waiting to be cleared. No engine types: the
// board layer asks and animates what it answers, and a test can play a game without a director.
//
// A placement only finds the full lines; they wait in a queue and are cleared one at a time, one
// every half second as the frames go by (advance), each with its own points, combo sound and,
// for the last, the praise.
//
// Cells hold -1 when empty, otherwise a colour index (the placed piece's group, 0 to 5).
// Positions of the grid off the hexagon are always -1.

#include <optional>
#include <vector>

#include "boards/Random.h"
#include "boards/hex/HexGeometry.h"
#include "boards/hex/HexGrid.h"
#include "boards/hex/PendingTile.h"
#include "boards/hex/PendingTileManager.h"
#include "boards/rules/BoardRules.h"
#include "state/BoardRecord.h"

// What one placement did.
struct HexPlacement : PlacedPiece {
    std::vector<int> queuedLines;  // lines this placement found full and queued, in check order
    int waiting = 0;               // lines in the queue after the placement
    int points = 0;                // added at once: 40 when no line waits after it, else 0

    // Lines wait to be cleared: this placement's or those of an earlier one still being cleared.
    bool leavesLinesWaiting() const { return waiting > 0; }
};

// One line taken from the queue and emptied.
struct HexLineClear {
    int line = 0;                    // its number in hexLines()
    std::vector<BoardCell> cells;    // the line's cells in line order
    int middle = 0;                  // index into cells of the middle cell (length / 2)
    std::vector<CellValue> emptied;  // the cells that still held a block, in line order
    int bonus = 0;                   // 40 for the first line of a move
    int points = 0;                  // length × (lineCount × 10 + 10)
    int combo = 0;       // 1 for the first line of a move, then 2, 3, ... up to its line count
    int comboSound = 0;  // the combo sound "ui_yj%d.mp3": the combo, held at the highest there is
    bool last = false;   // the queue is empty now
    int praise = 0;      // for the last line of a move of 3 or more lines: 2 to 5, else 0

    int total() const { return bonus + points; }
};

class HexBoard : public BoardRules<HexGrid> {
public:
    static constexpr int kPlacementPoints = 40;   // a placement that fills no line
    static constexpr int kFirstLineBonus = 40;    // the first line cleared of a move
    static constexpr float kLineInterval = 0.5f;  // seconds between two lines cleared
    // The combo sounds there are ("ui_yj1.mp3" to "ui_yj12.mp3"). A move may have more lines
    // (a resumed game's full lines join the first placement's), and from the twelfth on each
    // plays the highest: the combo climbs as far as it can and stays at its top.
    static constexpr int kComboSounds = 12;

    // The catalogue and the generator must outlive the board.
    HexBoard(const PendingTileManager& catalogue, RandomSource& random);

    // lineCount() is the number of lines of the move being cleared: the queue's size after the
    // latest placement that left lines waiting.

    // Lines wait to be cleared.
    bool isClearing() const { return !queue_.empty(); }
    // Numbers (in hexLines()) of the lines waiting to be cleared; the back one goes next.
    const std::vector<int>& queuedLines() const { return queue_; }

    // Places waiting piece k with its first cell on (row, col): fills the cells, takes the piece
    // from the list, draws one replacement, then queues the full lines. With no line waiting
    // after that it scores 40 at once. Otherwise it scores nothing at once and starts a move of
    // every line waiting, its own and those of an earlier placement still being cleared: the
    // line count becomes the queue's size, so the next line cleared takes the move's bonus and
    // its first combo, and it is cleared on the next frame. A line already waiting is not queued
    // again. Nothing when the piece does not fit or the game is over.
    std::optional<HexPlacement> place(int piece, int row, int col);

    // One frame of dt seconds: while lines wait, the next one is cleared once half a second has
    // passed since the one before (at once after a placement that leaves lines waiting).
    std::optional<HexLineClear> advance(float dt);
    // Empties the next queued line (the shortest) and scores it; nothing when none waits.
    std::optional<HexLineClear> clearNextLine();

    // checkGameOver(): lines still queued will free their cells, so while any waits the game is
    // not over. loadFrom(): nothing is queued; full lines saved before they were cleared are
    // found by the next placement.

    // The praise shown after the last line of a move of `lines` lines: 0 for none.
    static int praiseFor(int lines);

protected:
    bool cellsAboutToFree() const override { return !queue_.empty(); }
    void forgetMove() override;

private:
    void queueFullLines(HexPlacement& placement);

    std::vector<int> queue_;  // longest first, cleared from the back
    float clearTimer_ = 0;    // seconds since the last line was cleared
};
