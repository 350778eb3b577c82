// The hexagonal board's fit test: every cell of the shape on the hexagon and empty, with the
// shape's rows moved right where they sit on rows of the other parity.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boards/hex/HexBoard.h"
#include "game/hex/HexBoardFixture.h"

namespace {

using namespace hextest;

// The suite adds nothing to BoardFixture beyond its own name. Tests that never call start() count
// on the fixture handing them an empty board. In the cases, row and col say where the shape's
// first filled cell lands, not the corner of its mask.
class HexFitTest : public BoardFixture {};

// Shapes named by their mask.
constexpr PieceId kHook{5, 0};      // ...#/..#./..#./.#..
constexpr PieceId kCorner{0, 1};    // .##./..#./..#./....
// The row below the first cell begins one mask column further left, so from an even row the shape
// needs board column col - 1, while from an odd row the shift brings that cell back to col.
constexpr PieceId kTriangle{3, 0};  // ..#./.##./..#./....
// The second row reaches two columns left of the first cell, which keeps this shape off the start
// of the top row.
constexpr PieceId kStep{1, 2};      // ...#/.###/..../....

// Many cases come in pairs around an edge, the last position that fits and the next one out. Four
// in a row at (4, 5) covers columns 5 to 8 and fits, but at (4, 6) it would need column 9.
// Positions outside the grid, such as row -1 or 9, must answer false as well.
TEST_F(HexFitTest, ShapeFitsOnlyWithEveryCellOnTheHexagon) {
    struct Case {
        const char* what;
        PieceId shape;
        int row, col;
        bool fits;
    };
    // The hook at (5, 1) fails on its third cell: it passes (6, 1) and then needs (7, 0), while
    // row 7 begins at column 1.
    const Case cases[] = {
        {"single cell on the top left corner", kSingle, 0, 2, true},
        {"single cell left of it", kSingle, 0, 1, false},
        {"single cell on the grid's corner", kSingle, 0, 0, false},
        {"single cell right of the top row", kSingle, 0, 7, false},
        {"single cell on the right end of the middle row", kSingle, 4, 8, true},
        {"single cell right of row 3", kSingle, 3, 8, false},
        {"single cell on the bottom right corner of the grid", kSingle, 8, 8, false},
        {"single cell below the grid", kSingle, 9, 4, false},
        {"single cell above the grid", kSingle, -1, 4, false},
        {"four in a row ending on the middle row's end", kFourInARow, 4, 5, true},
        {"four in a row one further", kFourInARow, 4, 6, false},
        {"four in a row ending on the top row's end", kFourInARow, 0, 3, true},
        {"four in a row one further on the top row", kFourInARow, 0, 4, false},
        {"four in a row ending on row 3's end", kFourInARow, 3, 4, true},
        {"four in a row one further on row 3", kFourInARow, 3, 5, false},
        {"hook from the top row", kHook, 0, 6, true},
        {"hook down the bottom right edge from an odd row", kHook, 5, 7, true},
        {"hook from the row below, off the bottom", kHook, 6, 7, false},
        {"hook from the middle row's end", kHook, 4, 8, true},
        {"hook aimed off the hexagon", kHook, 5, 8, false},
        {"hook leaving the left edge", kHook, 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board.fits(shape(c.shape), c.row, c.col), c.fits);
    }
}

TEST_F(HexFitTest, RowsOfTheOtherParityMoveTheShapeRight) {
    // From an odd row the rows below reach one column further right, which decides at the edges.
    struct Case {
        const char* what;
        PieceId shape;
        int row, col;
        bool fits;
    };
    // The corner at (3, 6) puts its third cell on (4, 8), the last column of the middle row. At
    // (5, 6) the same shift asks for (6, 8), and row 6 ends at column 7. The triangle at (4, 0)
    // gets no shift and would need (5, -1).
    const Case cases[] = {
        {"corner from an odd row reaches the middle row's end", kCorner, 3, 6, true},
        {"corner from an odd row runs off row 6's end", kCorner, 5, 6, false},
        {"corner from an even row", kCorner, 2, 6, true},
        {"triangle on the left edge from an odd row", kTriangle, 3, 0, true},
        {"triangle on the left edge from an even row", kTriangle, 4, 0, false},
        {"triangle from an even row one column in", kTriangle, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board.fits(shape(c.shape), c.row, c.col), c.fits);
    }
}

// The order of the cells is part of what is checked, since the lists are compared element by
// element: mask rows from top to bottom, left to right within a row.
TEST_F(HexFitTest, CoverListsTheCellsRowByRowOfTheMask) {
    struct Case {
        const char* what;
        PieceId shape;
        int row, col;
        std::vector<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {"triangle from an odd row", kTriangle, 3, 5, {{3, 5}, {4, 5}, {4, 6}, {5, 5}}},
        {"triangle from an even row", kTriangle, 2, 5, {{2, 5}, {3, 4}, {3, 5}, {4, 5}}},
        {"corner from an odd row", kCorner, 3, 6, {{3, 6}, {3, 7}, {4, 8}, {5, 7}}},
        {"corner from an even row", kCorner, 2, 6, {{2, 6}, {2, 7}, {3, 7}, {4, 7}}},
        {"hook from an odd row", kHook, 5, 7, {{5, 7}, {6, 7}, {7, 6}, {8, 6}}},
        {"hook from an even row", kHook, 0, 6, {{0, 6}, {1, 5}, {2, 5}, {3, 4}}},
        {"four in a row, first cell on the mask's second row",
         kFourInARow,
         3,
         1,
         {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {"single cell", kSingle, 7, 3, {{7, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::vector<BoardCell>> cover = board.cover(shape(c.shape), c.row, c.col);
        // Stops the test when there is no cover, because the next line dereferences the optional.
        ASSERT_TRUE(cover.has_value());
        EXPECT_EQ(cellsOf(*cover), c.cells);
    }
}

// One filled cell per case shows which cells the fit test really looks at. The triangle at (3, 5)
// covers (4, 5) and (4, 6), so filling (4, 4), where it would lie without the shift, must not
// block it. At (2, 5) it covers (3, 4) and (3, 5), and (3, 6) stays irrelevant.
TEST_F(HexFitTest, FilledCellsBlockOnlyTheCellsTheShapeCovers) {
    struct Case {
        const char* what;
        BoardCell filled;
        int row, col;  // of the triangle
        bool fits;
    };
    const Case cases[] = {
        {"odd row: filled under the first cell", {3, 5}, 3, 5, false},
        {"odd row: filled under the moved cell", {4, 5}, 3, 5, false},
        {"odd row: filled where an unmoved cell would be", {4, 4}, 3, 5, true},
        {"odd row: filled under the last cell", {5, 5}, 3, 5, false},
        {"odd row: filled right of the shape", {4, 7}, 3, 5, true},
        {"even row: filled under the cell below and left", {3, 4}, 2, 5, false},
        {"even row: filled where a moved cell would be", {3, 6}, 2, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grid is built from an empty one for each case, so no filled cell carries over from
        // the case before.
        start(with(emptyGrid(), {c.filled}));
        EXPECT_EQ(board.fits(shape(kTriangle), c.row, c.col), c.fits);
    }
}

// The search must return the lowest row, then the lowest column, that fits. The gap grids are full
// except for four cells, so a shape matching the gap has just one place to go.
TEST_F(HexFitTest, WhereFitsAnswersTheFirstCellInRowOrder) {
    // The hook's cover from odd row 5. Each row of the gap has a single free cell, so neither the
    // corner, which needs two side by side, nor four in a row can fit.
    const Grid hookGap = with(fullGrid(), {{5, 7}, {6, 7}, {7, 6}, {8, 6}}, '.');
    // The triangle's cover from (3, 0); the odd anchor row keeps its second row at columns 0 and
    // 1.
    const Grid leftGap = with(fullGrid(), {{3, 0}, {4, 0}, {4, 1}, {5, 0}}, '.');
    // The triangle's cover from (2, 1), again with columns 0 and 1 in the second row, but reached
    // without a shift.
    const Grid evenGap = with(fullGrid(), {{2, 1}, {3, 0}, {3, 1}, {4, 1}}, '.');
    struct Case {
        const char* what;
        Grid grid;
        PieceId shape;
        // Empty when the shape fits nowhere.
        std::optional<BoardCell> at;
    };
    const Case cases[] = {
        {"single cell, empty board", emptyGrid(), kSingle, BoardCell{0, 2}},
        {"four in a row, empty board", emptyGrid(), kFourInARow, BoardCell{0, 2}},
        {"step needs room left of its first cell", emptyGrid(), kStep, BoardCell{0, 3}},
        {"hook in the gap down the right edge", hookGap, kHook, BoardCell{5, 7}},
        {"single cell in that gap", hookGap, kSingle, BoardCell{5, 7}},
        {"four in a row in that gap", hookGap, kFourInARow, std::nullopt},
        {"corner in that gap", hookGap, kCorner, std::nullopt},
        {"triangle in the left gap, from an odd row", leftGap, kTriangle, BoardCell{3, 0}},
        {"triangle in the gap from an even row", evenGap, kTriangle, BoardCell{2, 1}},
        {"single cell in that gap", evenGap, kSingle, BoardCell{2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid);
        EXPECT_EQ(board.whereFits(shape(c.shape)), c.at);
        // Both queries are held to the same expectation, so they cannot disagree about whether a
        // place exists.
        EXPECT_EQ(board.fitsAnywhere(shape(c.shape)), c.at.has_value());
    }
}

TEST_F(HexFitTest, FullBoardTakesNoShapeAndEmptyBoardTakesEveryShape) {
    struct Case {
        const char* what;
        Grid grid;
        bool fits;
    };
    const Case cases[] = {{"full", fullGrid(), false}, {"empty", emptyGrid(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid);
        // Walks the whole catalogue, so a shape added there is covered without touching this test.
        for (int g = 0; g < catalogue.groupCount(); ++g) {
            for (int v = 0; v < catalogue.variantCount(g); ++v) {
                SCOPED_TRACE(describe({{g, v}}));
                EXPECT_EQ(board.fitsAnywhere(shape({g, v})), c.fits);
            }
        }
    }
    // The last case left the board empty, so the refusal comes from the mask having no cells and
    // not from a lack of room. With the cases swapped, the full board would hide that difference.
    PendingTile noCells;
    EXPECT_FALSE(board.fitsAnywhere(noCells)) << "an empty mask covers nothing";
}

}  // namespace
