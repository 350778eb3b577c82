// The test after each placement: pieces that fit nowhere are dimmed, and when none of the three
// fits the game ends, its saved game is erased at once and the board greys out.
#include "game/classic/ClassicBoardFixture.h"

namespace {

using ClassicGameOverTest = ClassicBoardFixture;

// The board full but for the 3 × 3 corner, in which (1, 1) is filled as well, and single gaps on
// the diagonal from (3, 3), so that no line is full and nothing larger than a cell fits elsewhere.
std::vector<Cell> cornerWithCentre() {
    std::vector<Cell> cells;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            bool corner = r < 3 && c < 3 && !(r == 1 && c == 1);
            bool diagonal = r >= 3 && r == c;
            if (!corner && !diagonal) cells.emplace_back(r, c);
        }
    }
    return cells;
}

TEST_F(ClassicGameOverTest, UnplayablePiecesAreDimmedUntilRoomIsMade) {
    saveGame(cornerWithCentre(), {Shape{8, 0}, Shape{0, 0}, Shape{0, 0}}, 100);
    BriselPuzzleGameLayer* board = openBoard();
    SquarePendingNode* square = board->pendingNodes()[0];
    EXPECT_FALSE(square->isDimmed());  // nothing is dimmed before the first test

    dragPiece(board, 1, 1, 0);
    seconds(0.5f);
    EXPECT_TRUE(square->isDimmed());
    EXPECT_FALSE(board->isGameOver());
    for (eng::Node* cell : square->getChildren()) EXPECT_EQ(cell->getOpacity(), 100);

    // Filling (1, 2) completes row 1, which opens the whole corner for the square.
    dragPiece(board, 1, 1, 2);
    ASSERT_EQ(filledCount(board), 100 - 8 - 7 + 2 - 10);
    seconds(0.9f);
    EXPECT_FALSE(square->isDimmed());
    for (eng::Node* cell : square->getChildren()) EXPECT_EQ(cell->getOpacity(), 255);
    EXPECT_FALSE(board->isGameOver());
}

TEST_F(ClassicGameOverTest, GameEndsOnlyWhenNoneOfTheThreeFits) {
    struct Case {
        const char* what;
        std::array<Shape, 3> pieces;
        bool over;
    };
    // Free cells: (0, 0) and the 2 × 1 gap (5, 4)-(5, 5).
    std::vector<Cell> filled = rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}, {5, 4}, {5, 5}});
    const Case cases[] = {
        {"one single cell fits", {Shape{8, 0}, Shape{6, 0}, Shape{0, 0}}, false},
        {"two in a row fits the gap", {Shape{8, 0}, Shape{1, 0}, Shape{4, 1}}, false},
        {"nothing fits", {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().playerData[PlayerSlot::kClassicBest] = 700;
        saveGame(filled, c.pieces, 900);
        BriselPuzzleGameLayer* board = openBoard();
        board->checkGameOver();
        EXPECT_EQ(board->isGameOver(), c.over);
        EXPECT_EQ(game().validMatrixData(), !c.over);  // erased at once on a verdict
        if (c.over) {
            for (SquarePendingNode* piece : board->pendingNodes()) EXPECT_TRUE(piece->isDimmed());
            EXPECT_EQ(filledCount(board), 0);  // greying out: no cell counts as filled
            // The final and best scores are recorded with the verdict, not when the overlay
            // opens: leaving or being killed in between must not lose a new best.
            EXPECT_EQ(game().TotalScore, 900);
            EXPECT_EQ(game().getGameMaxScore(), 900);
            GameManage relaunched(eng::KeyValueStore::instance());
            relaunched.loadData();
            EXPECT_EQ(relaunched.getGameMaxScore(), 900);
            EXPECT_FALSE(relaunched.validMatrixData());
            seconds(2.7f);
            EXPECT_EQ(cellsShowingBlocks(board), 0);
            // Touches while the game is over pick nothing up.
            touch(eng::TouchPhase::Began, slotPoint(board->pendingNodes()[2]));
            EXPECT_EQ(board->selectedNode(), nullptr);
        }
        freshRun();
    }
}

TEST_F(ClassicGameOverTest, RestartDuringTheGreyOutStartsCleanAndStaysPlayable) {
    std::vector<Cell> filled = rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}});
    saveGame(filled, {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}}, 900);
    BriselPuzzleGameLayer* board = openBoard();
    board->checkGameOver();
    ASSERT_TRUE(board->isGameOver());
    seconds(0.5f);
    board->restart();
    EXPECT_FALSE(board->isGameOver());
    EXPECT_EQ(board->score(), 0);
    EXPECT_EQ(board->pendingNodes().size(), 3u);
    for (SquarePendingNode* piece : board->pendingNodes()) EXPECT_LE(piece->tile->group, 7);
    // What the ended game had scheduled does not reach the new one.
    seconds(3.0f);
    EXPECT_EQ(childrenAtZ(board, 40), 0);
    EXPECT_FALSE(board->isGameOver());
    dragPiece(board, 0, 4, 4);
    EXPECT_GT(board->score(), 0);
}

// A check still pending from an earlier placement must not revive a game whose verdict has
// emptied the board.
TEST_F(ClassicGameOverTest, ALaterPendingCheckDoesNotReviveAFinishedGame) {
    saveGame(rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
             {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}}, 900);
    BriselPuzzleGameLayer* board = openBoard();
    board->checkGameOver();
    ASSERT_TRUE(board->isGameOver());
    board->checkGameOver();  // as the check of a second, quicker placement would
    EXPECT_TRUE(board->isGameOver());
    seconds(1.0f);  // the resumed game's own check comes too
    EXPECT_TRUE(board->isGameOver());
    EXPECT_FALSE(game().validMatrixData());
    touch(eng::TouchPhase::Began, slotPoint(board->pendingNodes()[0]));
    EXPECT_EQ(board->selectedNode(), nullptr);
}

// A game saved between a placement and its test, in a position where nothing fits, is ended
// once it is back on screen rather than leaving the player stuck.
TEST_F(ClassicGameOverTest, AResumedStuckGameIsEndedShortlyAfterItIsShown) {
    saveGame(rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
             {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}}, 900);
    BriselPuzzleGameLayer* board = openBoard();
    EXPECT_FALSE(board->isGameOver());
    for (SquarePendingNode* piece : board->pendingNodes()) EXPECT_FALSE(piece->isDimmed());
    seconds(0.5f);
    EXPECT_TRUE(board->isGameOver());
    for (SquarePendingNode* piece : board->pendingNodes()) EXPECT_TRUE(piece->isDimmed());
    EXPECT_FALSE(game().validMatrixData());
    EXPECT_EQ(game().TotalScore, 900);

    // A resumed game that can go on is only hinted at.
    freshRun();
    saveGame(rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
             {Shape{8, 0}, Shape{0, 0}, Shape{1, 1}}, 900);
    board = openBoard();
    seconds(0.5f);
    EXPECT_FALSE(board->isGameOver());
    EXPECT_TRUE(board->pendingNodes()[0]->isDimmed());
    EXPECT_FALSE(board->pendingNodes()[1]->isDimmed());
    EXPECT_TRUE(game().validMatrixData());
}

}  // namespace
