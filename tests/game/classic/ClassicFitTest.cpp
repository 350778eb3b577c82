// The fit test of a piece on the live classic board: where a shape fits, what it marks, and
// whether it fits anywhere at all.
#include "boards/classic/BriselPuzzlePendingNode.h"
#include "game/classic/ClassicBoardFixture.h"

namespace {

class ClassicFitTest : public ClassicBoardFixture {
protected:
    // A piece of the board with the given shape (not one of the waiting pieces).
    BriselPuzzlePendingNode* pieceOf(int group, int variant) {
        BriselPuzzlePendingNode* piece = BriselPuzzlePendingNode::create();
        piece->tile = shapes.getTiles(group, variant);
        piece->configData();
        return piece;
    }

    int markedCount() const {
        int n = 0;
        for (auto& row : board->cells) {
            for (auto* cell : row) n += cell->marked ? 1 : 0;
        }
        return n;
    }

    BriselPuzzleGameLayer* board = nullptr;
};

TEST_F(ClassicFitTest, ShapesFitOnlyWhereAllTheirCellsAreFreeAndOnTheBoard) {
    saveGame({{0, 2}, {9, 9}}, {Shape{0, 0}, Shape{0, 0}, Shape{0, 0}}, 10);
    board = openBoard();
    struct Case {
        const char* what;
        int group, variant, row, col;
        bool fits;
    };
    const Case cases[] = {
        {"five in a row from column 5", 4, 0, 5, 5, true},
        {"five in a row from column 6 runs off the right edge", 4, 0, 5, 6, false},
        // Its first cell is mask (0, 3); the cell at mask (2, 1) lands two columns left.
        {"large corner first cell on column 1 reaches column -1", 7, 2, 3, 1, false},
        {"large corner first cell on column 2", 7, 2, 3, 2, true},
        {"five in a column from row 6 runs off the bottom", 4, 1, 6, 4, false},
        {"five in a column from row 5", 4, 1, 5, 4, true},
        {"first cell on a filled cell", 0, 0, 0, 2, false},
        {"a later cell on a filled cell", 2, 0, 0, 1, false},
        {"3 x 3 square into the bottom-right corner, which is filled", 8, 0, 7, 7, false},
        {"3 x 3 square next to it", 8, 0, 6, 6, true},
        {"outside the board", 0, 0, -1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BriselPuzzlePendingNode* piece = pieceOf(c.group, c.variant);
        board->resetTipsTiles();
        EXPECT_EQ(piece->matchTileByRowAndCol(c.row, c.col), c.fits);
        if (c.fits) {
            EXPECT_EQ(markedCount(), piece->cellCount);
        }
    }
    // Filled cells keep their blocks through the preview's reset.
    board->resetTipsTiles();
    EXPECT_TRUE(board->cells[0][2]->filled);
    EXPECT_NE(board->cells[0][2]->blockSprite, nullptr);
}

TEST_F(ClassicFitTest, NoShapeFitsOnAFullBoardAndEveryShapeFitsOnAnEmptyOne) {
    std::vector<Cell> all = rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {});
    saveGame(all, {Shape{0, 0}, Shape{0, 0}, Shape{0, 0}}, 10);
    board = openBoard();
    for (int g = 0; g < shapes.groupCount(); ++g) {
        for (int v = 0; v < shapes.variantCount(g); ++v) {
            EXPECT_TRUE(pieceOf(g, v)->noMatchTiles()) << g << ", " << v;
        }
    }
    board->restart();
    for (int g = 0; g < shapes.groupCount(); ++g) {
        for (int v = 0; v < shapes.variantCount(g); ++v) {
            EXPECT_FALSE(pieceOf(g, v)->noMatchTiles()) << g << ", " << v;
        }
    }
}

TEST_F(ClassicFitTest, OnlyTheLastFreeSpotIsFound) {
    // The board is full but for one 1 × 5 gap in the bottom row: five in a row fits exactly
    // there, five in a column nowhere.
    saveGame(rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{9, 3}, {9, 4}, {9, 5}, {9, 6}, {9, 7}}),
             {Shape{0, 0}, Shape{0, 0}, Shape{0, 0}}, 10);
    board = openBoard();
    EXPECT_FALSE(pieceOf(4, 0)->noMatchTiles());
    EXPECT_TRUE(pieceOf(4, 1)->noMatchTiles());
    EXPECT_TRUE(pieceOf(6, 0)->noMatchTiles());
}

TEST_F(ClassicFitTest, PointsMapToTheNearestCellWithin42Units) {
    board = openBoard();
    int row = -5;
    int col = -5;
    eng::Vec2 c34 = board->getPointByRowCol(3, 4);
    EXPECT_TRUE(board->getRowAndColByPoint(c34 + eng::Vec2(20, -20), row, col));
    EXPECT_EQ(Cell(row, col), Cell(3, 4));
    // Exactly between two centres: the earlier cell in row-major order.
    EXPECT_TRUE(board->getRowAndColByPoint(c34 + eng::Vec2(35, 0), row, col));
    EXPECT_EQ(Cell(row, col), Cell(3, 4));
    EXPECT_TRUE(board->getRowAndColByPoint(c34 + eng::Vec2(0, -35), row, col));
    EXPECT_EQ(Cell(row, col), Cell(3, 4));
    // Below the board: rejected, yet the nearest cell is named.
    eng::Vec2 below = board->getPointByRowCol(9, 2) + eng::Vec2(0, -60);
    EXPECT_FALSE(board->getRowAndColByPoint(below, row, col));
    EXPECT_EQ(Cell(row, col), Cell(9, 2));
}

}  // namespace
