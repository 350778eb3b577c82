#pragma once
// Shared by the gem board's tests: scripted numbers for the draws, boards written as text and
// saved gem games written straight into the record's slots.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "boards/Random.h"
#include "boards/gem/GemBoard.h"
#include "boards/gem/GemPendingTileManager.h"
#include "state/BoardRecord.h"
#include "state/SavedRecords.h"
#include "tests/support/ScriptedRandom.h"

namespace gemtest {

using ::ScriptedRandom;

// A board as text, row 0 first: '.' empty, 'x' a cross cell, '#' colour 3, a digit that colour.
using Grid = std::array<std::string, 10>;

inline Grid emptyGrid() {
    Grid g;
    g.fill("..........");
    return g;
}

inline Grid fullGrid() {
    Grid g;
    g.fill("##########");
    return g;
}

inline Grid with(Grid g, std::initializer_list<BoardCell> cells, char ch = '#') {
    for (BoardCell c : cells) g[c.row][c.col] = ch;
    return g;
}

inline int valueOf(char ch) {
    if (ch == '.') return -1;
    if (ch == 'x') return 100;
    if (ch == '#') return 3;
    return ch - '0';
}

inline char charOf(int value) {
    if (value == -1) return '.';
    if (value == 100) return 'x';
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    return '?';
}

inline std::string textOf(const Grid& g) {
    std::string s;
    for (const std::string& row : g) {
        for (char ch : row) s += charOf(valueOf(ch));
        s += '\n';
    }
    return s;
}

inline std::string textOf(const SquareBoard& board) {
    std::string s;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) s += charOf(board.cell(r, c));
        s += '\n';
    }
    return s;
}

inline std::string describe(const std::vector<PieceId>& pieces) {
    std::string s;
    for (PieceId p : pieces)
        s += "(" + std::to_string(p.group) + "," + std::to_string(p.variant) + ")";
    return s;
}

inline std::vector<std::pair<int, int>> cellsOf(const std::vector<BoardCell>& cells) {
    std::vector<std::pair<int, int>> v;
    for (BoardCell c : cells) v.emplace_back(c.row, c.col);
    return v;
}

inline constexpr PieceId kNoPiece{-1, -1};

// A saved gem game written straight into its slots: cell (r, c) at 10 r + c, the score at 100,
// the (group, variant) pairs at 102 to 107.
inline GemMatrixRecord savedGem(const Grid& grid, std::array<PieceId, 3> pieces, int score) {
    GemMatrixRecord r = initialGemMatrixRecord();
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 10; ++col) r[10 * row + col] = valueOf(grid[row][col]);
    }
    r[100] = score;
    for (int k = 0; k < 3; ++k) {
        r[102 + 2 * k] = pieces[k].group;
        r[103 + 2 * k] = pieces[k].variant;
    }
    return r;
}

class GemBoardFixture : public ::testing::Test {
protected:
    void SetUp() override { catalogue.init(); }

    // The board on a saved game whose pieces all name shapes, so nothing is drawn.
    void start(const Grid& grid, std::array<PieceId, 3> pieces = {}, int score = 0) {
        record = savedGem(grid, pieces, score);
        random.script({});
        ASSERT_EQ(board.loadFrom(BoardRecord(record, kGemBoardSlots)), 0);
        ASSERT_EQ(random.taken(), 0);
    }

    void saveInto(GemMatrixRecord& saved) const {
        BoardRecord slots(saved, kGemBoardSlots);
        board.saveTo(slots);
    }

    GemPendingTileManager catalogue;
    ScriptedRandom random;
    GemBoard board{catalogue, random};
    GemMatrixRecord record = initialGemMatrixRecord();
};

}  // namespace gemtest
