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
#include "tests/support/BoardText.h"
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
    return boardtext::with<10, BoardCell>(g, cells, ch);
}

using boardtext::describe;
using boardtext::textOf;
using boardtext::valueOf;

inline std::vector<std::pair<int, int>> cellsOf(const std::vector<BoardCell>& cells) {
    return boardtext::cellsOf(cells);
}

inline char charOf(int value) {
    return boardtext::gemCharOf(value);
}

inline std::string textOf(const SquareBoard& board) {
    return boardtext::textOfCells(10, 10, [&](int r, int c) { return charOf(board.cell(r, c)); });
}

inline constexpr PieceId kNoPiece{-1, -1};

// A saved gem game written straight into its slots: cell (r, c) at 10 r + c, the score at 100,
// the (group, variant) pairs at 102 to 107.
inline GemMatrixRecord savedGem(const Grid& grid, std::array<PieceId, 3> pieces, int score) {
    GemMatrixRecord r = initialGemMatrixRecord();
    boardtext::writeGrid(r, grid, 0, 10);
    r[100] = score;
    boardtext::writePieces(r, 102, pieces);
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
