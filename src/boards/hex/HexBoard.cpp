#include "boards/hex/HexBoard.h"

#include <algorithm>

HexBoard::HexBoard(const PendingTileManager& catalogue, RandomSource& random)
    : catalogue_(catalogue), random_(random) {
    for (auto& row : cells_) std::fill(std::begin(row), std::end(row), kEmpty);
}

int HexBoard::cell(int row, int col) const {
    return isCell(row, col) ? cells_[row][col] : kEmpty;
}

const PendingTile* HexBoard::pieceShape(int k) const {
    if (k < 0 || k >= static_cast<int>(pieces_.size())) return nullptr;
    return catalogue_.getTiles(pieces_[k].group, pieces_[k].variant);
}

std::optional<std::vector<HexCell>> HexBoard::cover(const PendingTile& shape, int row,
                                                    int col) const {
    const std::optional<HexCell> first = shape.firstCell();
    if (!first) return std::nullopt;  // an empty mask covers nothing and fits nowhere
    std::vector<HexCell> cells;
    for (int i = first->row; i < PendingTile::kSize; ++i) {
        for (int j = 0; j < PendingTile::kSize; ++j) {
            if (shape.mask[i][j] <= 0) continue;
            const HexCell at = maskCellOnBoard(*first, {row, col}, {i, j});
            if (!isCell(at.row, at.col) || isFilled(at.row, at.col)) return std::nullopt;
            cells.push_back(at);
        }
    }
    return cells;
}

std::optional<HexCell> HexBoard::whereFits(const PendingTile& shape) const {
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            if (isCell(r, c) && fits(shape, r, c)) return HexCell{r, c};
        }
    }
    return std::nullopt;
}

std::optional<PieceId> HexBoard::draw() {
    const PendingTile* tile = catalogue_.randTiles(random_);
    if (tile == nullptr) return std::nullopt;
    return PieceId{tile->group, tile->variant};
}

std::optional<HexPlacement> HexBoard::place(int piece, int row, int col) {
    const PendingTile* shape = pieceShape(piece);
    if (shape == nullptr || gameOver_) return std::nullopt;
    std::optional<std::vector<HexCell>> covered = cover(*shape, row, col);
    if (!covered) return std::nullopt;

    HexPlacement placement;
    placement.piece = piece;
    placement.shape = pieces_[piece];
    placement.anchor = {row, col};
    placement.filled = std::move(*covered);
    for (HexCell c : placement.filled) cells_[c.row][c.col] = shape->group;

    pieces_.erase(pieces_.begin() + piece);
    if (std::optional<PieceId> next = draw()) {
        pieces_.push_back(*next);
        placement.drawn.push_back(*next);
    }
    queueFullLines(placement);
    return placement;
}

void HexBoard::queueFullLines(HexPlacement& placement) {
    const std::vector<HexLine>& lines = hexLines();
    for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
        const HexLine& line = lines[n];
        bool full = std::all_of(line.cells.begin(), line.cells.end(),
                                [this](HexCell c) { return isFilled(c.row, c.col); });
        // A line still waiting may be full again after a placement refilled a cell an earlier
        // clear emptied: it is cleared and scored once, as queued the first time.
        if (!full || std::find(queue_.begin(), queue_.end(), n) != queue_.end()) continue;
        // Longest first, cleared from the back; a line goes in front of those of its length
        // already queued, so equal lines clear in the order they were found.
        auto at = std::find_if(queue_.begin(), queue_.end(),
                               [&](int q) { return lines[q].length() <= line.length(); });
        queue_.insert(at, n);
        placement.queuedLines.push_back(n);
    }
    placement.waiting = static_cast<int>(queue_.size());
    if (!placement.leavesLinesWaiting()) {
        placement.points = kPlacementPoints;
        score_ = addPoints(score_, kPlacementPoints);
        return;
    }
    // Every line waiting now is one move, new lines or not; its first line goes on the next
    // frame.
    lineCount_ = placement.waiting;
    clearTimer_ = 1.0f;
}

int HexBoard::praiseFor(int lines) {
    if (lines <= 2) return 0;
    return lines <= 6 ? lines - 1 : 5;
}

std::optional<HexLineClear> HexBoard::advance(float dt) {
    if (queue_.empty()) return std::nullopt;
    if (clearTimer_ + dt < kLineInterval) {
        clearTimer_ += dt;
        return std::nullopt;
    }
    clearTimer_ = 0;
    return clearNextLine();
}

std::optional<HexLineClear> HexBoard::clearNextLine() {
    if (queue_.empty()) return std::nullopt;
    const int before = static_cast<int>(queue_.size());
    const HexLine& line = hexLines()[queue_.back()];
    HexLineClear clear;
    clear.line = queue_.back();
    queue_.pop_back();
    clear.cells = line.cells;
    clear.middle = line.length() / 2;
    for (HexCell c : line.cells) {
        // A cell shared with a line cleared before is already empty, yet still scores here.
        if (!isFilled(c.row, c.col)) continue;
        clear.emptied.push_back({c, cells_[c.row][c.col]});
        cells_[c.row][c.col] = kEmpty;
    }
    clear.bonus = before == lineCount_ ? kFirstLineBonus : 0;
    clear.points = line.length() * (lineCount_ * 10 + 10);
    clear.combo = lineCount_ - before + 1;
    clear.comboSound = std::clamp(clear.combo, 1, kComboSounds);
    clear.last = queue_.empty();
    clear.praise = clear.last ? praiseFor(lineCount_) : 0;
    score_ = addPoints(score_, clear.total());
    return clear;
}

HexGameOverVerdict HexBoard::checkGameOver() {
    HexGameOverVerdict verdict;
    if (gameOver_) {
        // Decided already: the emptied board must not make the pieces fit again.
        verdict.over = true;
        verdict.pieceFits.assign(pieces_.size(), false);
        return verdict;
    }
    bool anyFits = false;
    for (int k = 0; k < static_cast<int>(pieces_.size()); ++k) {
        const PendingTile* shape = pieceShape(k);
        const bool fitsSomewhere = shape != nullptr && fitsAnywhere(*shape);
        verdict.pieceFits.push_back(fitsSomewhere);
        anyFits = anyFits || fitsSomewhere;
    }
    verdict.over = !anyFits && queue_.empty();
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

void HexBoard::restart() {
    for (auto& row : cells_) std::fill(std::begin(row), std::end(row), kEmpty);
    score_ = 0;
    lineCount_ = 0;
    gameOver_ = false;
    queue_.clear();
    clearTimer_ = 0;
    pieces_.clear();
    for (int k = 0; k < kWaitingPieces; ++k) {
        if (std::optional<PieceId> next = draw()) pieces_.push_back(*next);
    }
}

int HexBoard::loadFrom(const BoardRecord& record) {
    score_ = boundedScore(record.score());
    lineCount_ = 0;
    gameOver_ = false;
    queue_.clear();
    clearTimer_ = 0;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            const int value = record.cell(kSize * r + c);
            cells_[r][c] = isCell(r, c) && value >= 0 ? value : kEmpty;
        }
    }
    pieces_.clear();
    int replaced = 0;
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
    return replaced;
}

void HexBoard::saveTo(BoardRecord& record) const {
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) record.setCell(kSize * r + c, cell(r, c));
    }
    if (pieces_.size() >= kWaitingPieces) {
        for (int k = 0; k < kWaitingPieces; ++k) record.setPiece(k, pieces_[k]);
    }
    if (score_ > 0) record.setScore(score_);
}
