#pragma once
// The rules every board shares, written once over the board's geometry: the cells, the waiting
// pieces, the score, the fit test, the placement of a piece, the game-over verdict, a fresh game
// and the board's slots of the saved record. No engine types: a board's screen asks and animates
// what it answers, and a test can play a game without a director.
//
// The geometry (SquareGeometry, HexGeometry) says which cells of the grid exist, where a piece's
// mask cells land, the lines a placement checks, the shapes' catalogue and its draw. What a board
// does beyond that is in the visible hooks below: how pieces are refilled, what a full line does
// (the classic board clears it at once, the gem board makes cross cells and blasts, the
// hexagonal board queues it), what a saved cell reads as and how the pieces are saved.
//
// Cells hold -1 when empty, otherwise a colour index; positions of the grid that are no cell
// are always -1.

#include <optional>
#include <vector>

#include "boards/Random.h"
#include "boards/rules/BoardCell.h"
#include "state/BoardRecord.h"
#include "state/ScoreBounds.h"

// What placing one piece did on every board, before its lines are looked at.
struct PlacedPiece {
    int piece = -1;  // index of the placed piece in the waiting list before the placement
    PieceId shape;
    BoardCell anchor;               // board cell under the shape's first cell
    std::vector<BoardCell> filled;  // the cells that received blocks, row by row of the mask
    std::vector<PieceId> drawn;     // pieces appended to the waiting list

    int cellCount() const { return static_cast<int>(filled.size()); }
};

template <class Geometry>
class BoardRules {
public:
    using Shape = typename Geometry::Shape;
    using Catalogue = typename Geometry::Catalogue;
    static constexpr int kSize = Geometry::kSize;
    static constexpr int kEmpty = -1;
    static constexpr int kWaitingPieces = 3;

    // The catalogue and the generator must outlive the board.
    BoardRules(const Catalogue& catalogue, RandomSource& random);
    virtual ~BoardRules() = default;

    int cell(int row, int col) const;  // -1 for empty cells and for positions that are no cell
    bool isFilled(int row, int col) const { return cell(row, col) != kEmpty; }
    static bool isCell(int row, int col) { return Geometry::isCell(row, col); }
    int score() const { return score_; }
    int lineCount() const { return lineCount_; }
    bool gameOver() const { return gameOver_; }
    const std::vector<PieceId>& pieces() const { return pieces_; }
    // The shape of waiting piece k, or null.
    const Shape* pieceShape(int k) const;
    const Catalogue& catalogue() const { return catalogue_; }

    // The cells the shape would cover with its first cell on (row, col), row by row of the mask,
    // or nothing when a cell would be no cell of the board or already filled.
    std::optional<std::vector<BoardCell>> cover(const Shape& shape, int row, int col) const;
    bool fits(const Shape& shape, int row, int col) const {
        return cover(shape, row, col).has_value();
    }
    // The first cell, row by row, where the shape fits, if any.
    std::optional<BoardCell> whereFits(const Shape& shape) const;
    bool fitsAnywhere(const Shape& shape) const { return whereFits(shape).has_value(); }

    // Which pieces fit; the game is over when none does (kept until the next game begins), and
    // the board is emptied. While cells are about to be freed (cellsAboutToFree) the game is not
    // over: ask again once they are. Once over, it stays over without testing again.
    GameOverVerdict checkGameOver();

    // A fresh game: empty cells, score 0, three pieces drawn as for a score of 0.
    void restart();
    // The saved game of the record: cells, score, pieces; a pair that names no shape gives a
    // random piece. Answers how many pairs had to be replaced.
    int loadFrom(const BoardRecord& record);
    // The game into the record: every grid position, the pieces when three wait, the score when
    // above 0.
    void saveTo(BoardRecord& record) const;

protected:
    // Puts waiting piece k with its first cell on (row, col): fills the cells, takes the piece
    // from the list and refills it (so a draw sees the score before this placement). False, and
    // nothing changed, when it does not fit or the game is over.
    bool putPiece(int piece, int row, int col, PlacedPiece& placement);
    // Numbers (in Geometry::lines()) of the lines whose every cell is filled, in check order.
    std::vector<int> fullLines() const;
    // A random shape from the catalogue's draw; nothing when the catalogue is empty.
    std::optional<PieceId> draw();

    // The hooks of the boards.
    // After piece k has left the list: the default draws one replacement at once.
    virtual void refill(PlacedPiece& placement);
    // True while cells are about to be freed (lines waiting to be cleared): no verdict yet.
    virtual bool cellsAboutToFree() const { return false; }
    // A new game begins or a saved one is read: what a board keeps of the move in progress goes.
    virtual void forgetMove() {}
    // The value kept in a cell when a saved value is read back.
    virtual int cellFromSaved(int value) const;
    virtual void readPieces(const BoardRecord& record, int& replaced);
    virtual void writePieces(BoardRecord& record) const;

    void setCell(int row, int col, int value) { cells_[row][col] = value; }
    void addScore(int points) { score_ = addPoints(score_, points); }
    void setLineCount(int lines) { lineCount_ = lines; }
    std::vector<PieceId>& waiting() { return pieces_; }

    RandomSource& random_;

private:
    void emptyCells();

    const Catalogue& catalogue_;
    int cells_[kSize][kSize];
    std::vector<PieceId> pieces_;
    int score_ = 0;
    int lineCount_ = 0;
    bool gameOver_ = false;
};
