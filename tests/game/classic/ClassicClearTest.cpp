// Completing lines: which cells clear, the points, the effects, and the counter that follows.
#include "game/classic/ClassicBoardFixture.h"

namespace {

using ClassicClearTest = ClassicBoardFixture;

TEST_F(ClassicClearTest, LinesClearWithTheirPointsAndEffects) {
    struct Case {
        const char* what;
        std::vector<Cell> filled;
        Shape piece;
        Cell target;  // board cell under the piece's first cell
        int gain;
        int cellsLeft;
        int effects;  // line-clear animations plus the praise banner
    };
    // Rows 0-2 and columns 0-2 full around an empty 3 × 3 corner.
    std::vector<Cell> cross;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            bool inCorner = r < 3 && c < 3;
            if ((r < 3 || c < 3) && !inCorner) cross.emplace_back(r, c);
        }
    }
    std::vector<Cell> corner = rowsExcept({9}, {{9, 0}});
    for (int r = 0; r < 9; ++r) corner.emplace_back(r, 0);
    const Case cases[] = {
        {"no line", rowsExcept({4}, {{4, 7}}), {1, 0}, {0, 0}, 20, 11, 0},
        {"one row", rowsExcept({4}, {{4, 7}}), {0, 0}, {4, 7}, 110, 0, 10},
        // The corner cell lies on both lines and is cleared once.
        {"row 9 and column 0", corner, {0, 0}, {9, 0}, 310, 0, 19},
        {"three rows",
         rowsExcept({0, 1, 2},
                    {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}),
         {8, 0},
         {0, 0},
         690,
         0,
         31},
        {"six lines", cross, {8, 0}, {0, 0}, 2190, 0, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveGame(c.filled, {c.piece, Shape{0, 0}, Shape{0, 0}}, 40);
        BriselPuzzleGameLayer* board = openBoard();
        const int effectsBefore = childrenAtZ(board, 1000);
        dragPiece(board, 0, c.target.first, c.target.second);
        EXPECT_EQ(board->score(), 40 + c.gain);
        EXPECT_EQ(filledCount(board), c.cellsLeft);
        EXPECT_EQ(childrenAtZ(board, 1000) - effectsBefore, c.effects);
        // The effects are gone once they have played; the board was free at once.
        seconds(2.0f);
        EXPECT_EQ(childrenAtZ(board, 1000) - effectsBefore, 0);
        freshRun();
    }
}

TEST_F(ClassicClearTest, CounterClimbsThreePointsAFrame) {
    saveGame(rowsExcept({4}, {{4, 7}}), {Shape{0, 0}, Shape{0, 0}, Shape{0, 0}}, 40);
    BriselPuzzleGameLayer* board = openBoard();
    EXPECT_EQ(board->shownScore(), 40);
    dragPiece(board, 0, 4, 7);
    ASSERT_EQ(board->score(), 150);
    const int start = board->shownScore();
    EXPECT_LT(start, 150);
    step(5);
    EXPECT_EQ(board->shownScore(), std::min(150, start + 15));
    step(60);
    EXPECT_EQ(board->shownScore(), 150);
}

// The new-best celebration: at most once a game, never while the best is 0, never in a resumed
// game that had already reached the best. Points come from real placements: a piece in a fresh
// game, or the single cell completing row 4 (+110) in a resumed one.
TEST_F(ClassicClearTest, NewBestCelebration) {
    struct Case {
        const char* what;
        int best;
        int savedScore;  // 0: a fresh game
        bool celebrates;
        bool bestFollows;  // the best becomes the running score; else it stays
    };
    const Case cases[] = {
        {"first game ever", 0, 0, false, false},
        {"passing the best in a fresh game", 5, 0, true, true},
        {"resumed at or above the best", 400, 500, false, false},
        {"resumed below the best", 520, 500, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().playerData[PlayerSlot::kClassicBest] = c.best;
        if (c.savedScore > 0) {
            saveGame(rowsExcept({4}, {{4, 7}}), {Shape{0, 0}, Shape{0, 0}, Shape{0, 0}},
                     c.savedScore);
        }
        BriselPuzzleGameLayer* board = openBoard();
        if (c.savedScore > 0) {
            dragPiece(board, 0, 4, 7);
        } else {
            dragPiece(board, 0, 4, 4);
        }
        ASSERT_GT(board->score(), c.savedScore);
        int cheers = 0;
        for (int frame = 0; frame < 400; ++frame) {
            step();
            const int shown = childrenAtZ(board, 100);
            if (shown > 0 && cheers == 0) {
                // The best follows the running score the moment the counter passes it.
                EXPECT_GT(board->shownScore(), c.best);
                EXPECT_EQ(game().getGameMaxScore(), board->score());
            }
            cheers += shown;
        }
        EXPECT_EQ(board->shownScore(), board->score());
        EXPECT_EQ(cheers > 0, c.celebrates);
        EXPECT_EQ(game().getGameMaxScore(), c.bestFollows ? board->score() : c.best);
        freshRun();
    }
}

}  // namespace
