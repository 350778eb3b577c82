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

#include "boards/Random.h"
#include "boards/hex/HexBoard.h"
#include "boards/hex/PendingTileManager.h"
#include "state/BoardRecord.h"
#include "state/SavedRecords.h"
#include "tests/support/BoardText.h"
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
    return boardtext::with<9, BoardCell>(g, cells, ch);
}

inline Grid withRowsFull(Grid g, const std::vector<int>& rows) {
    for (int r : rows) {
        for (char& ch : g[r]) ch = ch == '.' ? '#' : ch;
    }
    return g;
}

using boardtext::charOf;
using boardtext::describe;
using boardtext::textOf;
using boardtext::valueOf;

inline std::vector<std::pair<int, int>> cellsOf(const std::vector<BoardCell>& cells) {
    return boardtext::cellsOf(cells);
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
    boardtext::writeGrid(r, grid, 100, 9);
    r[182] = score;
    boardtext::writePieces(r, 189, pieces);
    return r;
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
