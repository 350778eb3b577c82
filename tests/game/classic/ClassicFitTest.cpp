// Where a dragged piece lands on the live classic board: points map to the nearest cell, and the
// preview shows what the board's fit test answers there. The fit test itself is the board
// model's (tests/game/square).
#include "game/classic/ClassicBoardFixture.h"

namespace {

using ClassicFitTest = ClassicBoardFixture;

TEST_F(ClassicFitTest, PointsMapToTheNearestCellWithin42Units) {
    BriselPuzzleGameLayer* board = openBoard();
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

TEST_F(ClassicFitTest, PreviewShowsTheCellsTheModelCoversAndOnlyWhereItFits) {
    // Rows 0 and 1 full: five in a row (4, 0) can go from row 2 down, never above.
    saveGame(rowsExcept({0, 1}, {}), {Shape{4, 0}, Shape{0, 0}, Shape{0, 0}}, 10);
    BriselPuzzleGameLayer* board = openBoard();
    SquarePendingNode* five = board->pendingNodes()[0];
    touch(eng::TouchPhase::Began, slotPoint(five));
    step(6);
    struct Case {
        const char* what;
        int row, col;
        int previewed;
    };
    const Case cases[] = {
        {"free row, first cell on column 5", 2, 5, 5},
        {"runs off the right edge", 2, 6, 0},
        {"over filled cells", 1, 0, 0},
        {"free row, first cell on column 0", 9, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        touch(eng::TouchPhase::Moved, fingerFor(board, five, c.row, c.col));
        const std::vector<BoardCell>& preview = board->previewCells();
        ASSERT_EQ(static_cast<int>(preview.size()), c.previewed);
        for (int k = 0; k < c.previewed; ++k) {
            EXPECT_EQ(preview[k], (BoardCell{c.row, c.col + k}));
            const eng::Sprite* block = board->cellSprite(c.row, c.col + k)->blockSprite;
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->getOpacity(), 160);
        }
        // Only the filled rows and the preview show blocks.
        EXPECT_EQ(cellsShowingBlocks(board), 20 + c.previewed);
    }
}

}  // namespace
