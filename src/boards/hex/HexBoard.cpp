#include "boards/hex/HexBoard.h"

#include <algorithm>

HexBoard::HexBoard(const PendingTileManager& catalogue, RandomSource& random)
    : BoardRules(catalogue, random) {}

std::optional<HexPlacement> HexBoard::place(int piece, int row, int col) {
    HexPlacement placement;
    if (!putPiece(piece, row, col, placement)) return std::nullopt;
    queueFullLines(placement);
    return placement;
}

void HexBoard::forgetMove() {
    queue_.clear();
    clearTimer_ = 0;
}

void HexBoard::queueFullLines(HexPlacement& placement) {
    const std::vector<HexLine>& lines = hexLines();
    for (int n : fullLines()) {
        const HexLine& line = lines[n];
        // A line still waiting may be full again after a placement refilled a cell an earlier
        // clear emptied: it is cleared and scored once, as queued the first time.
        if (std::find(queue_.begin(), queue_.end(), n) != queue_.end()) continue;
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
        addScore(kPlacementPoints);
        return;
    }
    // Every line waiting now is one move, new lines or not; its first line goes on the next
    // frame.
    setLineCount(placement.waiting);
    clearTimer_ = 1.0f;
}

// 3 lines give 2, 4 give 3, 5 give 4, and 6 or more give 5.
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
    for (BoardCell c : line.cells) {
        // A cell shared with a line cleared before is already empty, yet still scores here.
        if (!isFilled(c.row, c.col)) continue;
        clear.emptied.push_back({c, cell(c.row, c.col)});
        setCell(c.row, c.col, kEmpty);
    }
    const int lines = lineCount();
    clear.bonus = before == lines ? kFirstLineBonus : 0;
    clear.points = line.length() * (lines * 10 + 10);
    clear.combo = lines - before + 1;
    clear.comboSound = std::clamp(clear.combo, 1, kComboSounds);
    clear.last = queue_.empty();
    clear.praise = clear.last ? praiseFor(lines) : 0;
    addScore(clear.total());
    return clear;
}
