/*
 * Plays a square-board game on plain data: a grid of colour indices, a list of waiting piece ids
 * and a score. A placement tests its cells, writes the colour, takes the piece from the list,
 * refills, then clears and scores, and one Placement record collects what the steps did. The
 * constructor leaves no pieces waiting, so restart() or loadFrom() must run before place() can
 * succeed. The caller runs checkGameOver() after a placement; once that finds the game over,
 * place() refuses until a restart or a load.
 */
#include "boards/square/SquareBoard.h"

#include <algorithm>

#include "boards/square/SquareScoring.h"

SquareBoard::SquareBoard(const SquareTileCatalogue& catalogue, RandomSource& random)
    : random_(random), catalogue_(catalogue) {
    // The array has no initialiser of its own, and a zero would read as colour 0, so the cells are
    // set to -1 here.
    for (auto& row : cells_) std::fill(std::begin(row), std::end(row), kEmpty);
}

int SquareBoard::cell(int row, int col) const {
    return onBoard(row, col) ? cells_[row][col] : kEmpty;
}

const SquarePendingTile* SquareBoard::pieceShape(int k) const {
    if (k < 0 || k >= static_cast<int>(pieces_.size())) return nullptr;
    return catalogue_.getTiles(pieces_[k].group, pieces_[k].variant);
}

// Any other number passes through unchanged, so a second application does no harm: 10 becomes 7,
// and 7 stays 7.
int SquareBoard::colourOfGroup(int group) {
    if (group >= 9 && group <= 11) return group - 3;
    return group;
}

std::optional<std::vector<BoardCell>> SquareBoard::cover(const SquarePendingTile& shape, int row,
                                                         int col) const {
    const ShapeAnchor first = firstCellOf(shape);
    std::vector<BoardCell> cells;
    for (int i = first.row; i < kShapeSize; ++i) {
        for (int j = 0; j < kShapeSize; ++j) {
            if (shape.mask[i][j] <= 0) continue;
            // Offsets run from the shape's first cell and may be negative in the column: with the
            // first cell at mask (0, 1), a block at mask (1, 0) lands on (row + 1, col - 1).
            int r = row + (i - first.row);
            int c = col + (j - first.col);
            if (!onBoard(r, c) || isFilled(r, c)) return std::nullopt;
            cells.push_back({r, c});
        }
    }
    if (cells.empty()) return std::nullopt;  // an empty mask covers nothing and fits nowhere
    return cells;
}

// Anchors are tied to the shape's first block, not to the mask's corner, so trying the 100 board
// cells covers each possible position.
std::optional<BoardCell> SquareBoard::whereFits(const SquarePendingTile& shape) const {
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            if (fits(shape, r, c)) return BoardCell{r, c};
        }
    }
    return std::nullopt;
}

std::optional<PieceId> SquareBoard::draw() {
    const SquarePendingTile* tile = catalogue_.randTiles(score_, random_);
    if (tile == nullptr) return std::nullopt;
    return PieceId{tile->group, tile->variant};
}

std::optional<Placement> SquareBoard::place(int piece, int row, int col) {
    const SquarePendingTile* shape = pieceShape(piece);
    if (shape == nullptr || gameOver_) return std::nullopt;
    std::optional<std::vector<BoardCell>> covered = cover(*shape, row, col);
    // Nothing has been changed up to here, so a refused placement leaves the cells, list and score
    // as they were.
    if (!covered) return std::nullopt;

    Placement placement;
    placement.piece = piece;
    placement.shape = pieces_[piece];
    placement.anchor = {row, col};
    placement.filled = std::move(*covered);
    const int colour = colourOfGroup(shape->group);
    for (BoardCell c : placement.filled) cells_[c.row][c.col] = colour;

    // Later pieces move down one index and the replacement joins the end: A B C with B placed
    // becomes A C D.
    pieces_.erase(pieces_.begin() + piece);
    refill(placement);
    clearLines(placement);
    return placement;
}

void SquareBoard::refill(Placement& placement) {
    if (std::optional<PieceId> next = draw()) {
        pieces_.push_back(*next);
        placement.drawn.push_back(*next);
    }
}

void SquareBoard::clearLines(Placement& placement) {
    int lines = 0;
    auto checkLine = [&](auto cellAt) {
        for (int k = 0; k < kSize; ++k) {
            BoardCell c = cellAt(k);
            if (!isFilled(c.row, c.col)) return;
        }
        for (int k = 0; k < kSize; ++k) {
            BoardCell c = cellAt(k);
            bool listed = std::any_of(placement.cleared.begin(), placement.cleared.end(),
                                      [&](const ClearedCell& x) { return x.cell == c; });
            if (!listed) placement.cleared.push_back({c, lines});
        }
        ++lines;
    };
    for (int r = 0; r < kSize; ++r) checkLine([r](int c) { return BoardCell{r, c}; });
    for (int c = 0; c < kSize; ++c) checkLine([c](int r) { return BoardCell{r, c}; });

    for (const ClearedCell& x : placement.cleared) cells_[x.cell.row][x.cell.col] = kEmpty;
    lineCount_ = lines;
    placement.lineCount = lines;
    placement.points = placementPoints(lines, placement.cellCount());
    score_ = addPoints(score_, placement.points);
}

GameOverVerdict SquareBoard::checkGameOver() {
    GameOverVerdict verdict;
    // Starts as over and is undone by any piece that fits, so an empty waiting list also ends the
    // game.
    verdict.over = true;
    if (gameOver_) {
        // Decided already: the emptied board must not make the pieces fit again.
        verdict.pieceFits.assign(pieces_.size(), false);
        return verdict;
    }
    for (int k = 0; k < static_cast<int>(pieces_.size()); ++k) {
        const SquarePendingTile* shape = pieceShape(k);
        bool fitsSomewhere = shape != nullptr && fitsAnywhere(*shape);
        verdict.pieceFits.push_back(fitsSomewhere);
        if (fitsSomewhere) verdict.over = false;
    }
    gameOver_ = verdict.over;
    if (verdict.over) {
        for (int r = 0; r < kSize; ++r) {
            for (int c = 0; c < kSize; ++c) {
                if (cells_[r][c] == kEmpty) continue;
                verdict.emptied.push_back({{r, c}, cells_[r][c]});
                cells_[r][c] = kEmpty;
            }
        }
    }
    return verdict;
}

void SquareBoard::restart() {
    for (auto& row : cells_) std::fill(std::begin(row), std::end(row), kEmpty);
    // The score is reset before the draws below, because draw() picks by the current score.
    score_ = 0;
    lineCount_ = 0;
    gameOver_ = false;
    pieces_.clear();
    for (int k = 0; k < kWaitingPieces; ++k) {
        if (std::optional<PieceId> next = draw()) pieces_.push_back(*next);
    }
}

int SquareBoard::cellFromSaved(int value) const {
    // Only -1 and the colours are ever written; a value of a group's number reads as that
    // group's colour, as a placed block would have kept it.
    return value >= 0 ? colourOfGroup(value) : kEmpty;
}

int SquareBoard::loadFrom(const BoardRecord& record) {
    // Set before the pieces are read: readPieces() may call draw(), which uses the score.
    score_ = boundedScore(record.score());
    lineCount_ = 0;
    gameOver_ = false;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) cells_[r][c] = cellFromSaved(record.cell(kSize * r + c));
    }
    pieces_.clear();
    int replaced = 0;
    readPieces(record, replaced);
    return replaced;
}

void SquareBoard::readPieces(const BoardRecord& record, int& replaced) {
    for (int k = 0; k < kWaitingPieces; ++k) {
        PieceId id = record.piece(k);
        if (catalogue_.getTiles(id.group, id.variant) == nullptr) {
            ++replaced;
            std::optional<PieceId> next = draw();
            if (!next) continue;
            id = *next;
        }
        pieces_.push_back(id);
    }
}

void SquareBoard::saveTo(BoardRecord& record) const {
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) record.setCell(kSize * r + c, cells_[r][c]);
    }
    writePieces(record);
    if (score_ > 0) record.setScore(score_);
}

void SquareBoard::writePieces(BoardRecord& record) const {
    // A shorter list would fill some of the record's three entries and leave old ids in the rest,
    // so none is written.
    if (pieces_.size() < kWaitingPieces) return;
    for (int k = 0; k < kWaitingPieces; ++k) record.setPiece(k, pieces_[k]);
}
