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
#include "boards/square/SquarePendingTile.h"
#include "boards/square/SquareTileCatalogue.h"
#include "state/BoardRecord.h"
#include "state/ScoreBounds.h"

struct BoardCell {
    int row = 0;
    int col = 0;
    friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

// A cell of a full line as it is cleared: each cell once, for the first line that claimed it.
struct ClearedCell {
    BoardCell cell;
    int line = 0;  // number of that line in the check's order (rows first, then columns)
};

// What one placement did, in the order the screen shows it.
struct Placement {
    int piece = -1;  // index of the placed piece in the waiting list before the placement
    PieceId shape;
    BoardCell anchor;               // board cell under the shape's first cell
    std::vector<BoardCell> filled;  // the cells that received blocks, row by row
    std::vector<PieceId> drawn;     // pieces appended to the waiting list
    int lineCount = 0;              // full lines: rows top to bottom, then columns left to right
    std::vector<ClearedCell> cleared;
    int points = 0;  // added to the score

    int cellCount() const { return static_cast<int>(filled.size()); }
};

// A cell with what it held.
struct CellValue {
    BoardCell cell;
    int value = 0;
};

// The game-over test: which waiting pieces fit somewhere, and whether none does. A finished game
// leaves an empty board; `emptied` lists what its cells held, row by row.
struct GameOverVerdict {
    std::vector<bool> pieceFits;  // in list order
    bool over = false;
    std::vector<CellValue> emptied;
};

class SquareBoard {
public:
    static constexpr int kSize = 10;
    static constexpr int kEmpty = -1;
    static constexpr int kWaitingPieces = 3;

    // The catalogue and the generator must outlive the board.
    SquareBoard(const SquareTileCatalogue& catalogue, RandomSource& random);
    virtual ~SquareBoard() = default;

    int cell(int row, int col) const;  // -1 for empty and for positions off the board
    bool isFilled(int row, int col) const { return cell(row, col) != kEmpty; }
    static bool onBoard(int row, int col) {
        return row >= 0 && row < kSize && col >= 0 && col < kSize;
    }
    int score() const { return score_; }
    int lineCount() const { return lineCount_; }
    bool gameOver() const { return gameOver_; }
    const std::vector<PieceId>& pieces() const { return pieces_; }
    // The shape of waiting piece k, or null.
    const SquarePendingTile* pieceShape(int k) const;
    const SquareTileCatalogue& catalogue() const { return catalogue_; }

    // The cells the shape would cover with its first cell on (row, col), row by row, or nothing
    // when a cell would be off the board or already filled.
    std::optional<std::vector<BoardCell>> cover(const SquarePendingTile& shape, int row,
                                                int col) const;
    bool fits(const SquarePendingTile& shape, int row, int col) const {
        return cover(shape, row, col).has_value();
    }
    // The first cell, row by row, where the shape fits, if any.
    std::optional<BoardCell> whereFits(const SquarePendingTile& shape) const;
    bool fitsAnywhere(const SquarePendingTile& shape) const { return whereFits(shape).has_value(); }

    // Places waiting piece k with its first cell on (row, col): fills the cells, takes the piece
    // from the list and draws its replacement (so the draw sees the score before this
    // placement), clears the full lines and adds the points. Nothing when it does not fit.
    std::optional<Placement> place(int piece, int row, int col);

    // Which pieces fit; the game is over when none does (kept until the next game begins), and
    // the board is emptied. Once over, it stays over without testing again.
    GameOverVerdict checkGameOver();

    // A fresh game: empty cells, score 0, three pieces drawn as for a score of 0.
    void restart();
    // The saved game of the record: cells, score, pieces; a pair that names no shape gives a
    // random piece. Answers how many pairs had to be replaced.
    int loadFrom(const BoardRecord& record);
    // The game into the record: every cell, the pieces when three wait, the score when above 0.
    void saveTo(BoardRecord& record) const;

    // Colour index kept for a piece group: groups 9, 10 and 11 share colours 6, 7 and 8.
    static int colourOfGroup(int group);

protected:
    void setCell(int row, int col, int value) { cells_[row][col] = value; }
    void addScore(int points) { score_ = addPoints(score_, points); }
    void setLineCount(int lines) { lineCount_ = lines; }
    std::vector<PieceId>& waiting() { return pieces_; }
    // A random shape for the current score; nothing when the catalogue is empty.
    std::optional<PieceId> draw();
    // After piece k has left the list: the classic board draws one replacement at once.
    virtual void refill(Placement& placement);
    // Finds the full lines, clears them and scores the placement.
    virtual void clearLines(Placement& placement);
    // The value kept in a cell when a saved value is read back.
    virtual int cellFromSaved(int value) const;
    virtual void readPieces(const BoardRecord& record, int& replaced);
    virtual void writePieces(BoardRecord& record) const;

    RandomSource& random_;

private:
    const SquareTileCatalogue& catalogue_;
    int cells_[kSize][kSize];
    std::vector<PieceId> pieces_;
    int score_ = 0;
    int lineCount_ = 0;
    bool gameOver_ = false;
};
