/*
 * Holds the state of one game and works out what each move does to it, for the geometries
 * instantiated at the end. A game begins with restart() or loadFrom(), since the constructor
 * leaves the waiting list empty. putPiece() makes a move after cover() has accepted it, then
 * fullLines() tells a derived board which lines it completed. checkGameOver() relies on the same
 * fit test through whereFits(). Each draw is given score_, so the score has to be right before
 * pieces are drawn.
 */
#include "boards/rules/BoardRules.h"

#include <algorithm>

#include "boards/hex/HexGrid.h"
#include "boards/square/SquareGrid.h"

template <class Geometry>
BoardRules<Geometry>::BoardRules(const Catalogue& catalogue, RandomSource& random)
    : random_(random), catalogue_(catalogue) {
    emptyCells();
}

template <class Geometry>
void BoardRules<Geometry>::emptyCells() {
    for (auto& row : cells_) std::fill(std::begin(row), std::end(row), kEmpty);
}

template <class Geometry>
int BoardRules<Geometry>::cell(int row, int col) const {
    return isCell(row, col) ? cells_[row][col] : kEmpty;
}

template <class Geometry>
auto BoardRules<Geometry>::pieceShape(int k) const -> const Shape* {
    if (k < 0 || k >= static_cast<int>(pieces_.size())) return nullptr;
    return catalogue_.getTiles(pieces_[k].group, pieces_[k].variant);
}

template <class Geometry>
std::optional<std::vector<BoardCell>> BoardRules<Geometry>::cover(const Shape& shape, int row,
                                                                  int col) const {
    const std::optional<BoardCell> first = shape.firstCell();
    if (!first) return std::nullopt;  // an empty mask covers nothing and fits nowhere
    std::vector<BoardCell> cells;
    // Rows above the first filled cell are blank by definition, so the scan skips them. Columns
    // still start at 0, because a lower row may reach further left than the first cell.
    for (int i = first->row; i < Shape::kSize; ++i) {
        for (int j = 0; j < Shape::kSize; ++j) {
            if (shape.mask[i][j] <= 0) continue;
            const BoardCell at = Geometry::land(*first, {row, col}, {i, j});
            if (!isCell(at.row, at.col) || isFilled(at.row, at.col)) return std::nullopt;
            cells.push_back(at);
        }
    }
    return cells;
}

template <class Geometry>
std::optional<BoardCell> BoardRules<Geometry>::whereFits(const Shape& shape) const {
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            if (isCell(r, c) && fits(shape, r, c)) return BoardCell{r, c};
        }
    }
    return std::nullopt;
}

template <class Geometry>
std::optional<PieceId> BoardRules<Geometry>::draw() {
    const Shape* tile = Geometry::draw(catalogue_, score_, random_);
    if (tile == nullptr) return std::nullopt;
    return PieceId{tile->group, tile->variant};
}

template <class Geometry>
bool BoardRules<Geometry>::putPiece(int piece, int row, int col, PlacedPiece& placement) {
    const Shape* shape = pieceShape(piece);
    if (shape == nullptr || gameOver_) return false;
    std::optional<std::vector<BoardCell>> covered = cover(*shape, row, col);
    if (!covered) return false;

    placement.piece = piece;
    // Copied now, because after the erase below this index names another piece.
    placement.shape = pieces_[piece];
    placement.anchor = {row, col};
    placement.filled = std::move(*covered);
    const int colour = Geometry::colourOfGroup(shape->group);
    for (BoardCell c : placement.filled) cells_[c.row][c.col] = colour;

    // Later pieces move down one place and the default refill() appends at the end: placing index
    // 1 of A, B, C leaves A, C and the new piece.
    pieces_.erase(pieces_.begin() + piece);
    refill(placement);
    return true;
}

template <class Geometry>
void BoardRules<Geometry>::refill(PlacedPiece& placement) {
    if (std::optional<PieceId> next = draw()) {
        pieces_.push_back(*next);
        placement.drawn.push_back(*next);
    }
}

template <class Geometry>
std::vector<int> BoardRules<Geometry>::fullLines() const {
    std::vector<int> full;
    const auto& lines = Geometry::lines();
    for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
        const std::vector<BoardCell>& cells = lines[n].cells;
        // Nothing is cleared here, so a cell shared by two full lines counts for both of them.
        if (std::all_of(cells.begin(), cells.end(),
                        [this](BoardCell c) { return isFilled(c.row, c.col); }))
            full.push_back(n);
    }
    return full;
}

template <class Geometry>
GameOverVerdict BoardRules<Geometry>::checkGameOver() {
    GameOverVerdict verdict;
    if (gameOver_) {
        // Decided already: the emptied board must not make the pieces fit again.
        verdict.over = true;
        // Still one entry per waiting piece, so this verdict can be indexed the same way as a
        // fresh one.
        verdict.pieceFits.assign(pieces_.size(), false);
        return verdict;
    }
    bool anyFits = false;
    for (int k = 0; k < static_cast<int>(pieces_.size()); ++k) {
        const Shape* shape = pieceShape(k);
        const bool fitsSomewhere = shape != nullptr && fitsAnywhere(*shape);
        verdict.pieceFits.push_back(fitsSomewhere);
        anyFits = anyFits || fitsSomewhere;
    }
    // With no waiting pieces anyFits stays false, so an empty list also ends the game unless cells
    // are about to be freed.
    verdict.over = !anyFits && !cellsAboutToFree();
    gameOver_ = verdict.over;
    if (verdict.over) {
        for (int r = 0; r < kSize; ++r) {
            for (int c = 0; c < kSize; ++c) {
                if (cells_[r][c] == kEmpty) continue;
                // The old value is recorded before the cell is wiped, since the board can no
                // longer tell it afterwards.
                verdict.emptied.push_back({{r, c}, cells_[r][c]});
                cells_[r][c] = kEmpty;
            }
        }
    }
    return verdict;
}

template <class Geometry>
void BoardRules<Geometry>::restart() {
    emptyCells();
    // Zeroed before the draws below, or the opening pieces would be drawn for the last game's
    // score.
    score_ = 0;
    lineCount_ = 0;
    gameOver_ = false;
    forgetMove();
    pieces_.clear();
    for (int k = 0; k < kWaitingPieces; ++k) {
        if (std::optional<PieceId> next = draw()) pieces_.push_back(*next);
    }
}

template <class Geometry>
int BoardRules<Geometry>::cellFromSaved(int value) const {
    // Only -1 and the colours are ever written; a value of a group's number reads as that
    // group's colour, as a placed block would have kept it.
    return value >= 0 ? Geometry::colourOfGroup(value) : kEmpty;
}

template <class Geometry>
int BoardRules<Geometry>::loadFrom(const BoardRecord& record) {
    // Set before readPieces(), which may draw replacements for this score.
    score_ = boundedScore(record.score());
    lineCount_ = 0;
    gameOver_ = false;
    forgetMove();
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            // Slots are row-major, by the same formula as in saveTo(): with kSize 10, row 3 and
            // column 4 use slot 34. Positions that are no cell ignore the record and stay kEmpty.
            cells_[r][c] = isCell(r, c) ? cellFromSaved(record.cell(kSize * r + c)) : kEmpty;
        }
    }
    pieces_.clear();
    int replaced = 0;
    readPieces(record, replaced);
    return replaced;
}

template <class Geometry>
void BoardRules<Geometry>::readPieces(const BoardRecord& record, int& replaced) {
    for (int k = 0; k < kWaitingPieces; ++k) {
        PieceId id = record.piece(k);
        if (catalogue_.getTiles(id.group, id.variant) == nullptr) {
            ++replaced;
            std::optional<PieceId> next = draw();
            // A draw that yields nothing leaves the slot out, so later pieces move down one place
            // and the list ends up shorter; replaced has counted the pair all the same.
            if (!next) continue;
            id = *next;
        }
        pieces_.push_back(id);
    }
}

template <class Geometry>
void BoardRules<Geometry>::saveTo(BoardRecord& record) const {
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) record.setCell(kSize * r + c, cell(r, c));
    }
    writePieces(record);
    if (score_ > 0) record.setScore(score_);
}

template <class Geometry>
void BoardRules<Geometry>::writePieces(BoardRecord& record) const {
    if (pieces_.size() < kWaitingPieces) return;
    for (int k = 0; k < kWaitingPieces; ++k) record.setPiece(k, pieces_[k]);
}

// The member templates are defined in this .cpp, so a geometry has to be instantiated here or its
// board will not link.
template class BoardRules<SquareGrid>;
template class BoardRules<HexGrid>;
