// The gem board's screen in process: a blast's late bursts leave alone a cell that a piece has
// filled since the blast freed it.
#include "boards/gem/GemGameLayer.h"
#include "boards/gem/GemPendingTileManager.h"
#include "game/classic/ClassicBoardFixture.h"

namespace {

class GemScreenTest : public ClassicBoardFixture {
protected:
    GemGameLayer* openGemBoard() {
        gemShapes.init();
        eng::Scene* scene = eng::Scene::create();
        GemGameLayer* layer = GemGameLayer::create(game(), gemShapes);
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer);
        eng::Director::instance().runWithScene(scene);
        step();
        return layer;
    }

    GemPendingTileManager gemShapes;
};

TEST_F(GemScreenTest, ABurstLeavesACellFilledAgainSinceTheBlastFreedIt) {
    // Row 0 full but for (0, 9) with a cross cell at (0, 0); column 0 filled down to row 7.
    auto& g = game().playerGemMatrixData;
    g = initialGemMatrixRecord();
    for (int c = 1; c < 9; ++c) g[c] = 3;
    for (int r = 1; r < 8; ++r) g[10 * r] = 3;
    g[0] = GemBoard::kCross;
    g[GemSlot::kScore] = 10;
    const int pieces[6] = {0, 0, 0, 0, 6, 0};  // two single cells and the 2 × 2 square
    for (int i = 0; i < 6; ++i) g[GemSlot::kPieces + i] = pieces[i];
    GemGameLayer* board = openGemBoard();

    classictest::dragPiece(board, 0, 0, 9);  // completes row 0: the cross cell's blast starts
    ASSERT_EQ(board->board().cell(0, 0), SquareBoard::kEmpty);
    seconds(1.0f);  // the blast: column 0 is free at once, its cells burst one after another
    ASSERT_EQ(board->board().cell(7, 0), SquareBoard::kEmpty);
    ASSERT_NE(board->cellSprite(7, 0)->blockSprite, nullptr) << "its burst is still to come";

    // The other single cell, placed on (7, 0) before that cell's burst (0.64 s after the blast).
    classictest::dragPiece(board, 0, 7, 0);
    ASSERT_NE(board->board().cell(7, 0), SquareBoard::kEmpty);
    seconds(1.0f);
    EXPECT_NE(board->board().cell(7, 0), SquareBoard::kEmpty);
    EXPECT_NE(board->cellSprite(7, 0)->blockSprite, nullptr) << "the burst wiped the new block";
    // The cells the blast freed and nobody filled show nothing.
    EXPECT_EQ(board->cellSprite(6, 0)->blockSprite, nullptr);
}

}  // namespace
