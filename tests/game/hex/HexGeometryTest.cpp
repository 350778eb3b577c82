// The hexagonal grid: which positions are cells, the 27 lines a placement checks in their order,
// and where a mask's cells land on rows of either parity.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "boards/hex/HexGeometry.h"
#include "game/hex/HexBoardFixture.h"

namespace {

using hextest::cellsOf;

// The hand-written cases cover corners, row ends and positions outside the grid, which the picture
// cannot show. The loop then compares all 81 grid positions with the picture that the board tests
// also start from.
TEST(HexGeometryTest, CellsAreTheHexagonOfTheGridPicture) {
    struct Case {
        int row, col;
        bool cell;
    };
    const Case cases[] = {
        {0, 0, false}, {0, 1, false},  {0, 7, false}, {0, 8, false},  {3, 8, false},
        {8, 8, false}, {8, 0, false},  {5, 8, false}, {4, 0, true},   {4, 8, true},
        {0, 2, true},  {0, 6, true},   {8, 2, true},  {8, 6, true},   {3, 0, true},
        {5, 0, true},  {-1, 4, false}, {9, 4, false}, {4, -1, false}, {4, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        EXPECT_EQ(isHexCell(c.row, c.col), c.cell);
    }

    const hextest::Grid picture = hextest::emptyGrid();
    int count = 0;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            EXPECT_EQ(isHexCell(r, c), picture[r][c] != '-') << r << "," << c;
            count += isHexCell(r, c) ? 1 : 0;
        }
    }
    // The row lengths 5, 6, 7, 8, 9, 8, 7, 6 and 5 add up to 61.
    EXPECT_EQ(count, 61);
}

TEST(HexGeometryTest, LinesComeRowsFirstWithTheHexagonsLengths) {
    const std::vector<HexLine>& lines = hexLines();
    // Must hold before the loop, which indexes the lines up to 26.
    ASSERT_EQ(lines.size(), 27u);
    ASSERT_EQ(kHexLineCount, 27);
    const int lengths[9] = {5, 6, 7, 8, 9, 8, 7, 6, 5};
    for (int n = 0; n < 27; ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        EXPECT_EQ(lines[n].direction, n / 9);
        EXPECT_EQ(lines[n].index, n % 9);
        EXPECT_EQ(lines[n].length(), lengths[n % 9]);
    }
}

TEST(HexGeometryTest, NamedLinesHoldTheirCellsInLineOrder) {
    struct Case {
        int line;
        std::vector<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {0, {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}},
        {4, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}},
        {8, {{8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}},
        {9, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {13, {{0, 6}, {1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3}, {7, 2}, {8, 2}}},
        {17, {{4, 8}, {5, 7}, {6, 7}, {7, 6}, {8, 6}}},
        {18, {{8, 2}, {7, 1}, {6, 1}, {5, 0}, {4, 0}}},
        {22, {{8, 6}, {7, 5}, {6, 5}, {5, 4}, {4, 4}, {3, 3}, {2, 3}, {1, 2}, {0, 2}}},
        {26, {{4, 8}, {3, 7}, {2, 7}, {1, 6}, {0, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        EXPECT_EQ(cellsOf(hexLines()[c.line].cells), c.cells);
    }
}

// Each cell marked with the number of its line in one direction.
using LinePicture = std::array<std::string, 9>;

// Checks all 27 lines against pictures in which a digit is the index of the line through that cell
// and '-' is no cell. Slanting lines have at most one cell per row, so the order in which rows are
// read gives the order of the cells.
TEST(HexGeometryTest, EveryLineIsTheCellsItsPictureMarks) {
    const LinePicture rows = {"--00000--", "-111111--", "-2222222-", "33333333-", "444444444",
                              "55555555-", "-6666666-", "-777777--", "--88888--"};
    const LinePicture falling = {"--01234--", "-012345--", "-0123456-", "01234567-", "012345678",
                                 "12345678-", "-2345678-", "-345678--", "--45678--"};
    const LinePicture rising = {"--45678--", "-345678--", "-2345678-", "12345678-", "012345678",
                                "01234567-", "-0123456-", "-012345--", "--01234--"};
    struct Case {
        const char* what;
        int direction;
        // A reference to one of the pictures above, which must outlive the cases.
        const LinePicture& picture;
        bool bottomUp;  // cells listed from the bottom row up
    };
    const Case cases[] = {
        {"rows", 0, rows, false},
        {"falling to the left", 1, falling, false},
        {"rising to the left", 2, rising, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE("index " + std::to_string(i));
            std::vector<std::pair<int, int>> expected;
            for (int k = 0; k < 9; ++k) {
                // Reads the picture in the direction the line runs. For direction 2 and index 0
                // the digit 0 is met in rows 8, 7, 6, 5 and 4, giving (8, 2), (7, 1), (6, 1), (5,
                // 0), (4, 0).
                const int r = c.bottomUp ? 8 - k : k;
                for (int col = 0; col < 9; ++col) {
                    if (c.picture[r][col] == '0' + i) expected.emplace_back(r, col);
                }
            }
            EXPECT_EQ(cellsOf(hexLines()[9 * c.direction + i].cells), expected);
        }
    }
}

// Checks the lines by rule instead of by list: each cell must be the neighbour of the one before
// it in the line's direction, and each direction must split the hexagon into lines without gaps or
// overlaps.
TEST(HexGeometryTest, LinesRunThroughNeighbouringCellsAndCoverEachCellOncePerDirection) {
    // Odd rows sit half a cell right: one row down and to the left is column c - 1 from an even
    // row and column c from an odd row.
    auto downLeft = [](BoardCell c) { return BoardCell{c.row + 1, c.col - 1 + c.row % 2}; };
    // Going up shifts the column just as going down does, because the shift depends on the parity
    // of the row being left: (8, 2) leads to (7, 1), and (7, 1) to (6, 1).
    auto upLeft = [](BoardCell c) { return BoardCell{c.row - 1, c.col - 1 + c.row % 2}; };
    int onLines[3][9][9] = {};
    for (const HexLine& line : hexLines()) {
        SCOPED_TRACE("line " + std::to_string(9 * line.direction + line.index));
        for (int k = 0; k < line.length(); ++k) {
            const BoardCell c = line.cells[k];
            // Comes before the counter is touched, since a cell off the grid would index outside
            // the array.
            ASSERT_TRUE(isHexCell(c.row, c.col));
            ++onLines[line.direction][c.row][c.col];
            if (k == 0) continue;
            const BoardCell before = line.cells[k - 1];
            // Indexed by direction. All three neighbours are computed, but the two for the other
            // directions are not used and may lie off the hexagon.
            const BoardCell step[3] = {
                {before.row, before.col + 1}, downLeft(before), upLeft(before)};
            EXPECT_EQ(c, step[line.direction]) << "cell " << k;
        }
    }
    for (int d = 0; d < 3; ++d) {
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) {
                // A count of 0 on a cell would mean a line misses it, and 2 that two lines share
                // it or one lists it twice.
                EXPECT_EQ(onLines[d][r][c], isHexCell(r, c) ? 1 : 0)
                    << "direction " << d << " at " << r << "," << c;
            }
        }
    }
}

TEST(HexGeometryTest, CentreLiesOnTheThreeLongestLines) {
    std::vector<int> through;
    for (int n = 0; n < 27; ++n) {
        for (BoardCell c : hexLines()[n].cells) {
            if (c == BoardCell{4, 4}) through.push_back(n);
        }
    }
    // Index 4 of each direction: 4, 9 + 4 and 18 + 4. The numbers are collected in rising order,
    // so the lists can be compared directly.
    EXPECT_EQ(through, (std::vector<int>{4, 13, 22}));
    for (int n : through) EXPECT_EQ(hexLines()[n].length(), 9) << "line " << n;
}

// A cell keeps its row and column distance from the mask's first cell, plus one column when the
// anchor row is odd and the cell lies an odd number of rows below. From (3, 5), a cell straight
// below lands on (4, 6), and two rows down it is back at column 5.
TEST(HexGeometryTest, MaskCellsMoveRightOnRowsOfTheOtherParity) {
    struct Case {
        const char* what;
        // first and cell are mask positions; anchor and expected are board positions, with first
        // landing on anchor.
        BoardCell first, anchor, cell, expected;
    };
    // In the last case the mask row is odd but the distance from the first cell is zero, so
    // nothing shifts. Its result (3, 8) lies beyond the end of row 3: the mapping does not check
    // that a cell is on the hexagon, so that has to be tested separately.
    const Case cases[] = {
        {"first cell on its anchor, odd row", {0, 2}, {3, 5}, {0, 2}, {3, 5}},
        {"first cell on its anchor, even row", {1, 0}, {2, 4}, {1, 0}, {2, 4}},
        {"cell below, anchor on an odd row", {0, 2}, {3, 5}, {1, 2}, {4, 6}},
        {"cell below, anchor on an even row", {0, 2}, {2, 5}, {1, 2}, {3, 5}},
        {"cell below and left, odd row", {0, 2}, {3, 5}, {1, 1}, {4, 5}},
        {"cell below and left, even row", {0, 2}, {2, 5}, {1, 1}, {3, 4}},
        {"two rows down keeps the column, odd row", {0, 2}, {3, 5}, {2, 2}, {5, 5}},
        {"three rows down, odd row", {0, 3}, {5, 7}, {3, 1}, {8, 6}},
        {"three rows down, even row", {0, 3}, {0, 6}, {3, 1}, {3, 4}},
        {"a one-row mask starting on an odd mask row", {1, 0}, {3, 5}, {1, 3}, {3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(maskCellOnBoard(c.first, c.anchor, c.cell), c.expected);
    }
}

}  // namespace
