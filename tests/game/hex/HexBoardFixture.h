#pragma once
// Shared by the hexagonal board's tests: a generator that hands out scripted numbers, boards
// written as text and loaded through the saved record, as the program resumes a game.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/Random.h"
#include "boards/hex/HexBoard.h"
#include "boards/hex/PendingTileManager.h"
#include "state/BoardRecord.h"
#include "state/SavedRecords.h"
#include "tests/support/ScriptedRandom.h"

namespace hextest {

using ::ScriptedRandom;

// The 9 × 9 grid as text, row 0 first: '-' a position off the hexagon, '.' an empty cell, '#'
// colour 3, a digit that colour.
using Grid = std::array<std::string, 9>;

inline Grid emptyGrid() {
    return {"--.....--", "-......--", "-.......-", "........-", ".........",
            "........-", "-.......-", "-......--", "--.....--"};
}

inline Grid fullGrid() {
    Grid g = emptyGrid();
    for (std::string& row : g) {
        for (char& ch : row) ch = ch == '.' ? '#' : ch;
    }
    return g;
}

inline Grid with(Grid g, std::initializer_list<BoardCell> cells, char ch = '#') {
    for (BoardCell c : cells) {
        EXPECT_NE(g[c.row][c.col], '-') << c.row << "," << c.col << " is off the hexagon";
        g[c.row][c.col] = ch;
    }
    return g;
}

inline Grid withRowsFull(Grid g, const std::vector<int>& rows) {
    for (int r : rows) {
        for (char& ch : g[r]) ch = ch == '.' ? '#' : ch;
    }
    return g;
}

inline int valueOf(char ch) {
    if (ch == '.' || ch == '-') return -1;
    if (ch == '#') return 3;
    return ch - '0';
}

inline char charOf(int value) {
    if (value == -1) return '.';
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    return '?';
}

inline std::string textOf(const Grid& g) {
    std::string s;
    for (const std::string& row : g) {
        for (char ch : row) s += ch == '-' ? '-' : charOf(valueOf(ch));
        s += '\n';
    }
    return s;
}

// The board in the same text; positions off the hexagon must read as empty.
inline std::string textOf(const HexBoard& board) {
    const Grid shape = emptyGrid();
    std::string s;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (shape[r][c] == '-') {
                EXPECT_EQ(board.cell(r, c), -1) << "off the hexagon at " << r << "," << c;
                s += '-';
            } else {
                s += charOf(board.cell(r, c));
            }
        }
        s += '\n';
    }
    return s;
}

// A saved hexagonal game written straight into the record's slots: cell (r, c) at 100 + 9 r + c,
// the score at 182, the pieces' (group, variant) pairs from 189.
inline MatrixRecord savedGame(const Grid& grid, std::array<PieceId, 3> pieces, int score) {
    MatrixRecord r = initialMatrixRecord();
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) r[100 + 9 * row + col] = valueOf(grid[row][col]);
    }
    r[182] = score;
    for (int k = 0; k < 3; ++k) {
        r[189 + 2 * k] = pieces[k].group;
        r[190 + 2 * k] = pieces[k].variant;
    }
    return r;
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

// Shapes of the catalogue the tests use by name.
inline constexpr PieceId kSingle{2, 0};      // ..../..#./..../....
inline constexpr PieceId kFourInARow{5, 2};  // ..../####/..../....
inline constexpr PieceId kRhombus{3, 2};     // .##./.##./..../....

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override { catalogue.init(); }

    // The board on a saved game; the pieces must name shapes, so nothing is drawn.
    void start(const Grid& grid, std::array<PieceId, 3> pieces = {}, int score = 0) {
        record = savedGame(grid, pieces, score);
        ASSERT_EQ(board.loadFrom(BoardRecord(record, kHexBoardSlots)), 0);
    }

    const PendingTile& shape(PieceId id) const {
        static const PendingTile kNone;
        const PendingTile* tile = catalogue.getTiles(id.group, id.variant);
        EXPECT_NE(tile, nullptr) << id.group << "," << id.variant;
        return tile != nullptr ? *tile : kNone;
    }

    PendingTileManager catalogue;
    ScriptedRandom random;
    HexBoard board{catalogue, random};
    MatrixRecord record = initialMatrixRecord();
};

}  // namespace hextest
