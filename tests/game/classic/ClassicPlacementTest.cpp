// Picking a piece up, dragging it over the board with its preview and dropping it.
#include "game/classic/ClassicBoardFixture.h"

namespace {

using ClassicPlacementTest = ClassicBoardFixture;

TEST_F(ClassicPlacementTest, FreshSlotsThenPlayedSlots) {
    BriselPuzzleGameLayer* board = openBoard();
    ASSERT_EQ(board->pendingNodes().size(), 3u);
    auto& p = board->pendingNodes();
    EXPECT_FLOAT_EQ(p[1]->touchRect.origin.x - p[0]->touchRect.origin.x, 245);
    EXPECT_FLOAT_EQ(p[2]->touchRect.origin.x - p[1]->touchRect.origin.x, 245);
    EXPECT_FLOAT_EQ(p[0]->touchRect.size.height, 182);
    const float freshMidY = p[1]->touchRect.getMidY();
    for (SquarePendingNode* piece : p) {
        EXPECT_FLOAT_EQ(piece->getScale(), 0.6f);
        EXPECT_EQ(piece->getPosition(), piece->homePos);
        EXPECT_FALSE(piece->isDimmed());
    }

    SquarePendingNode* placed = p[1];
    SquarePendingNode* right = p[2];
    const int cells = placed->cellCount;
    dragPiece(board, 1, 4, 4);
    EXPECT_EQ(filledCount(board), cells);
    EXPECT_EQ(board->score(), 10 * cells);
    EXPECT_EQ(board->selectedNode(), nullptr);
    ASSERT_EQ(board->pendingNodes().size(), 3u);
    EXPECT_EQ(board->pendingNodes()[1], right);  // the right piece closes up
    SquarePendingNode* fresh = board->pendingNodes()[2];
    // The new one enters from beyond the right edge, at the bottom.
    EXPECT_GT(fresh->getPositionX(), 700.0f);
    EXPECT_LT(fresh->getPositionY(), 20.0f);

    seconds(0.4f);
    for (int k = 0; k < 3; ++k) {
        SquarePendingNode* piece = board->pendingNodes()[k];
        EXPECT_FLOAT_EQ(piece->touchRect.size.height, 175);
        EXPECT_NEAR(piece->touchRect.getMidX(), 360 + 252 * (k - 1), 1e-3);
        EXPECT_FLOAT_EQ(piece->touchRect.getMidY(), freshMidY - 3.5f);
        EXPECT_NEAR(piece->getPositionX(), piece->homePos.x, 1e-3);
        EXPECT_NEAR(piece->getPositionY(), piece->homePos.y, 1e-3);
        EXPECT_FLOAT_EQ(piece->getScale(), 0.6f);
    }
}

TEST_F(ClassicPlacementTest, HeldPieceFollowsTheFingerWithAPreview) {
    BriselPuzzleGameLayer* board = openBoard();
    SquarePendingNode* left = board->pendingNodes()[0];
    SquarePendingNode* middle = board->pendingNodes()[1];

    eng::Vec2 down = slotPoint(left);
    touch(eng::TouchPhase::Began, down);
    EXPECT_EQ(board->selectedNode(), left);
    EXPECT_EQ(left->getLocalZOrder(), 20);
    EXPECT_EQ(left->getPosition(), down + left->getOffsetSize());
    step(6);
    EXPECT_FLOAT_EQ(left->getScale(), 1.0f);

    // Let go below the board: back to its slot.
    touch(eng::TouchPhase::Moved, eng::Vec2(360, 40));
    touch(eng::TouchPhase::Ended, eng::Vec2(360, 40));
    EXPECT_EQ(board->selectedNode(), nullptr);
    seconds(0.3f);
    EXPECT_EQ(left->getPosition(), left->homePos);
    EXPECT_FLOAT_EQ(left->getScale(), 0.6f);

    // A second touch on the held piece changes nothing; one on another piece swaps them.
    touch(eng::TouchPhase::Began, slotPoint(left));
    touch(eng::TouchPhase::Began, slotPoint(left));
    EXPECT_EQ(board->selectedNode(), left);
    touch(eng::TouchPhase::Began, slotPoint(middle));
    EXPECT_EQ(board->selectedNode(), middle);
    EXPECT_EQ(left->getLocalZOrder(), 10);
    step(15);

    // Over the board the cells it would cover show a translucent block.
    touch(eng::TouchPhase::Moved, fingerFor(board, middle, 2, 3));
    const std::vector<BoardCell>& preview = board->previewCells();
    ASSERT_EQ(static_cast<int>(preview.size()), middle->cellCount);
    for (BoardCell c : preview) {
        EXPECT_FALSE(board->board().isFilled(c.row, c.col));
        ASSERT_NE(board->cellSprite(c.row, c.col)->blockSprite, nullptr);
        EXPECT_EQ(board->cellSprite(c.row, c.col)->blockSprite->getOpacity(), 160);
    }
    EXPECT_EQ(cellsShowingBlocks(board), middle->cellCount);
    EXPECT_EQ(preview.front(), (BoardCell{2, 3}));  // under the first cell

    // Away from the board the preview goes; let go there and the piece goes home.
    touch(eng::TouchPhase::Moved, eng::Vec2(360, 40));
    EXPECT_TRUE(board->previewCells().empty());
    EXPECT_EQ(cellsShowingBlocks(board), 0);
    touch(eng::TouchPhase::Ended, eng::Vec2(360, 40));
    EXPECT_EQ(filledCount(board), 0);
    EXPECT_EQ(board->score(), 0);
    EXPECT_EQ(board->pendingNodes()[1], middle);
    seconds(0.3f);
    EXPECT_EQ(middle->getPosition(), middle->homePos);
}

TEST_F(ClassicPlacementTest, DropOnOccupiedCellsPutsThePieceBack) {
    saveGame(rowsExcept({4, 5}, {}), {Shape{6, 0}, Shape{0, 0}, Shape{0, 0}}, 50);
    BriselPuzzleGameLayer* board = openBoard();
    dragPiece(board, 0, 4, 4);
    EXPECT_EQ(filledCount(board), 20);
    EXPECT_EQ(board->score(), 50);
    EXPECT_EQ(board->pendingNodes().size(), 3u);
    EXPECT_EQ(board->pendingNodes()[0]->tile->group, 6);
    EXPECT_EQ(board->board().pieces()[0], (PieceId{6, 0}));
}

TEST_F(ClassicPlacementTest, CancelledTouchKeepsThePieceHeldUntilTheNextTouch) {
    BriselPuzzleGameLayer* board = openBoard();
    SquarePendingNode* left = board->pendingNodes()[0];
    touch(eng::TouchPhase::Began, slotPoint(left));
    step(6);
    touch(eng::TouchPhase::Cancelled, slotPoint(left));
    EXPECT_EQ(board->selectedNode(), left);
    EXPECT_FLOAT_EQ(left->getScale(), 1.0f);
    // Restarting with the piece still held must not leave a reference to a removed piece.
    board->restart();
    EXPECT_EQ(board->selectedNode(), nullptr);
    touch(eng::TouchPhase::Began, eng::Vec2(360, 40));
    step(2);
    EXPECT_EQ(board->pendingNodes().size(), 3u);
}

}  // namespace
