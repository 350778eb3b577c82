// The gem board's screen in process: a cross cell where the two lines of one placement meet
// shows its block through its blast; a blast's late bursts leave alone a cell that a piece has
// filled since the blast freed it; the grey wave of a finished game plays its own movement on
// cross cells.
#include <map>
#include <string>
#include <utility>

#include "boards/gem/GemGameLayer.h"
#include "boards/gem/GemPendingTileManager.h"
#include "engine/anim/Armature.h"
#include "game/classic/ClassicBoardFixture.h"
#include "game/screens/ScreenTestSupport.h"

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

// The image a cell shows: its block's file name, or "" for none.
std::string blockOf(GemGameLayer* board, int row, int col) {
    SquareGameElement* cell = board->cellSprite(row, col);
    if (cell == nullptr || cell->blockSprite == nullptr) return "";
    const std::string& path = cell->blockSprite->getTexture()->getPath();
    return path.substr(path.find_last_of('/') + 1);
}

int blastSparksAt(GemGameLayer* board, eng::Vec2 at) {
    int n = 0;
    for (eng::Node* child : board->getChildren()) {
        auto* spark = dynamic_cast<eng::Armature*>(child);
        n += spark != nullptr && spark->getArmatureName() == "SZXC_tx" &&
                     child->getPosition().distance(at) < 0.01f
                 ? 1
                 : 0;
    }
    return n;
}

TEST_F(GemScreenTest, ACrossCellWhereTheTwoLinesMeetShowsItsBlockThroughItsBlast) {
    // Row 3 and column 5 full but for (3, 4) and (4, 5), a cross cell where they meet; the plus
    // waits to complete both.
    auto& g = game().playerGemMatrixData;
    g = initialGemMatrixRecord();
    for (int k = 0; k < 10; ++k) g[30 + k] = g[10 * k + 5] = 3;
    g[34] = g[45] = -1;
    g[35] = GemBoard::kCross;
    g[GemSlot::kScore] = 10;
    const int pieces[6] = {11, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) g[GemSlot::kPieces + i] = pieces[i];
    GemGameLayer* board = openGemBoard();
    ASSERT_EQ(blockOf(board, 3, 5), "fangk_tx.png");
    screentest::AudioLog audio;

    classictest::dragPiece(board, 0, 3, 4);
    ASSERT_EQ(board->score(), 10 + 350);
    const eng::Vec2 at = board->cellSprite(3, 5)->getPosition();
    EXPECT_EQ(blastSparksAt(board, at), 1) << "it went off";
    EXPECT_EQ(board->board().cell(3, 5), GemBoard::kCross);
    EXPECT_EQ(blockOf(board, 3, 5), "fangk_tx.png");
    EXPECT_EQ(blockOf(board, 3, 6), "") << "the rest of its row is cleared";
    EXPECT_EQ(blockOf(board, 2, 5), "") << "and of its column";

    // Its blast, a second later: every direction, over lines the clear left empty.
    step(55);
    EXPECT_EQ(audio.effects("tangg_shizi.mp3"), 0);
    step(6);
    EXPECT_EQ(audio.effects("tangg_shizi.mp3"), 1);
    EXPECT_EQ(board->score(), 10 + 350 + 1000);
    seconds(2.0f);
    EXPECT_EQ(blockOf(board, 3, 5), "fangk_tx.png");
    EXPECT_EQ(board->board().cell(3, 5), GemBoard::kCross);
    EXPECT_EQ(blastSparksAt(board, at), 0);
    EXPECT_EQ(audio.effects("tangg_shizi.mp3"), 1) << "one blast";
}

TEST_F(GemScreenTest, TheGreyWavePlaysItsThirdMovementOnCrossCells) {
    // Full but for (0, 0), cross cells at (4, 4) and (9, 9), only pieces that cannot fit.
    auto& g = game().playerGemMatrixData;
    g = initialGemMatrixRecord();
    for (int i = 1; i < 100; ++i) g[i] = 3;
    g[44] = GemBoard::kCross;
    g[99] = GemBoard::kCross;
    g[GemSlot::kScore] = 10;
    const int pieces[6] = {8, 0, 6, 0, 1, 1};
    for (int i = 0; i < 6; ++i) g[GemSlot::kPieces + i] = pieces[i];
    GemGameLayer* board = openGemBoard();
    // The resume's test ends the game; the wave runs from the bottom-left corner, each effect
    // gone 1.4 s after it started: every one is caught while it plays.
    std::map<std::pair<float, float>, std::string> movementAt;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        step();
        for (eng::Node* child : board->getChildren()) {
            auto* grey = dynamic_cast<eng::Armature*>(child);
            if (grey == nullptr || child->getName() != "gameOverGrey" || !child->isVisible())
                continue;
            movementAt[{child->getPositionX(), child->getPositionY()}] =
                grey->getAnimation()->getCurrentMovementID();
        }
    }
    ASSERT_TRUE(board->board().gameOver());
    ASSERT_EQ(movementAt.size(), 99u) << "one grey effect per filled cell";
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (r == 0 && c == 0) continue;
            eng::Vec2 at = board->cellSprite(r, c)->getPosition();
            const bool cross = (r == 4 && c == 4) || (r == 9 && c == 9);
            const std::string expected = cross ? "Animation3" : "Animation1";
            EXPECT_EQ(movementAt[std::make_pair(at.x, at.y)], expected) << r << "," << c;
        }
    }
}

}  // namespace
