// Saving the classic game into its record and resuming it on the next visit.
#include <cstring>

#include "game/classic/ClassicBoardFixture.h"

namespace {

using ClassicSaveResumeTest = ClassicBoardFixture;

// A flat array carries the whole game: cells 0 to 99 row by row, the score at 181, and the three
// pieces as group and variant pairs from 183 to 188. A change to this layout makes records already
// stored unreadable.
TEST_F(ClassicSaveResumeTest, SavedRecordHoldsCellsPiecesAndScore) {
    // The C piece (group 10) is drawn in colour 7.
    saveGame({{9, 9}}, {Shape{10, 0}, Shape{7, 2}, Shape{3, 1}}, 120);
    BriselPuzzleGameLayer* board = openBoard();
    dragPiece(board, 0, 0, 0);  // C at (0,0),(0,1),(1,0),(2,0),(2,1)
    // The saved 120 plus 10 for each of the five cells; no line is completed.
    ASSERT_EQ(board->score(), 170);
    seconds(0.5f);
    board->saveMatrixData();

    const auto& record = game().playerMatrixData;
    for (int i = 0; i < 100; ++i) {
        // An empty cell is stored as -1, not 0. The index is row × 10 + column, so 20 and 21 are
        // (2, 0) and (2, 1).
        int expected = -1;
        if (i == 0 || i == 1 || i == 10 || i == 20 || i == 21) expected = 7;
        if (i == 99) expected = 3;
        EXPECT_EQ(record[i], expected) << "cell " << i;
    }
    EXPECT_EQ(record[181], 170);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(record[183 + 2 * k], board->pendingNodes()[k]->tile->group);
        EXPECT_EQ(record[184 + 2 * k], board->pendingNodes()[k]->tile->variant);
        // The model and the nodes each hold the three pieces, and both must agree with the record
        // after the shift.
        EXPECT_EQ(board->board().pieces()[k], (PieceId{board->pendingNodes()[k]->tile->group,
                                                       board->pendingNodes()[k]->tile->variant}));
    }
    // Slot 0 was played, so (7, 2) and (3, 1) move to slots 0 and 1. The third piece is newly
    // dealt, so it can only be compared with its node.
    EXPECT_EQ(record[183], 7);  // the pieces closed up to the left
    EXPECT_EQ(record[184], 2);
    EXPECT_EQ(record[185], 3);
    // And it reached the store.
    std::vector<uint8_t> stored = eng::KeyValueStore::instance().getDataForKey("matrixdata");
    // The sizes must match before memcmp, which would otherwise read past the end of a shorter
    // stored value.
    ASSERT_EQ(stored.size(), sizeof(MatrixRecord));
    EXPECT_EQ(std::memcmp(stored.data(), record.data(), stored.size()), 0);
}

TEST_F(ClassicSaveResumeTest, ResumeRestoresTheBoardAndReplacesAShapeThatDoesNotExist) {
    saveGame({{0, 0}, {4, 5}, {9, 9}}, {Shape{5, 1}, Shape{12, 0}, Shape{7, 3}}, 500);
    // Index 45 is (4, 5). A value unlike that of the other saved cells shows that the colour
    // itself is restored, not just that the cell is filled.
    game().playerMatrixData[45] = 8;
    BriselPuzzleGameLayer* board = openBoard();
    EXPECT_EQ(board->score(), 500);
    // The counter starts at the saved score instead of climbing to it from 0.
    EXPECT_EQ(board->shownScore(), 500);
    EXPECT_FALSE(board->isGameOver());
    EXPECT_EQ(filledCount(board), 3);
    EXPECT_TRUE(board->board().isFilled(4, 5));
    EXPECT_NE(board->cellSprite(4, 5)->blockSprite, nullptr);
    EXPECT_EQ(board->board().cell(4, 5), 8);
    EXPECT_FALSE(board->board().isFilled(4, 4));

    ASSERT_EQ(board->pendingNodes().size(), 3u);
    // Compared by pointer: a restored piece refers to the catalogue's own entry.
    EXPECT_EQ(board->pendingNodes()[0]->tile, shapes.getTiles(5, 1));
    EXPECT_NE(board->pendingNodes()[1]->tile, nullptr);  // (12, 0) names no shape: a random one
    EXPECT_EQ(board->pendingNodes()[2]->tile, shapes.getTiles(7, 3));
    // Left, middle, right in the fresh slots.
    EXPECT_FLOAT_EQ(board->pendingNodes()[0]->touchRect.getMidX(), 360 - 245);
    EXPECT_FLOAT_EQ(board->pendingNodes()[2]->touchRect.getMidX(), 360 + 245);

    BoardState state = board->boardState();
    EXPECT_EQ(state.score, 500);
    EXPECT_EQ(state.cells[4][5], 8);
    EXPECT_EQ(state.cells[4][4], -1);
    ASSERT_EQ(state.pieces.size(), 3u);
    EXPECT_EQ(state.pieces[2].group, 7);
    EXPECT_EQ(state.pieces[2].variant, 3);
    EXPECT_FALSE(state.selected.has_value());
}

TEST_F(ClassicSaveResumeTest, LeavingMidGameKeepsItAndAFinishedGameDoesNotComeBack) {
    BriselPuzzleGameLayer* board = openBoard();
    dragPiece(board, 0, 3, 3);
    const int score = board->score();
    // The snapshot is a value taken before leaving, since the reset below destroys the layer that
    // board points to.
    const BoardState before = board->boardState();
    // Without points on the board, a resume that simply started a new game could pass the score
    // comparison.
    ASSERT_GT(score, 0);
    pressMenuButton(board);
    eng::Director::instance().reset();
    EXPECT_EQ(gEnv->classicLayer, nullptr);
    ASSERT_TRUE(game().validMatrixData());

    setUpDirector();
    board = openBoard();
    BoardState after = board->boardState();
    EXPECT_EQ(after.score, score);
    EXPECT_EQ(after.cells, before.cells);
    ASSERT_EQ(after.pieces.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(after.pieces[k].group, before.pieces[k].group);
        EXPECT_EQ(after.pieces[k].variant, before.pieces[k].variant);
    }

    // After a game-over verdict the menu button saves nothing: the finished game's score and
    // pieces must not come back into the record the verdict has just erased.
    eng::Director::instance().reset();
    // One free cell is left and each of the three pieces needs more than one, so the check must
    // end the game.
    saveGame(rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
             {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}}, 300);
    setUpDirector();
    board = openBoard();
    // Called directly, so the verdict does not wait for the check a resumed game runs by itself
    // shortly after it is shown.
    board->checkGameOver();
    ASSERT_TRUE(board->isGameOver());
    pressMenuButton(board);
    board->saveMatrixData();  // the pause overlay's way out asks the same
    eng::Director::instance().reset();
    EXPECT_FALSE(game().validMatrixData());
    // A second manager loading from the same store shows that the erasure was written out, not
    // just made in memory.
    GameManage relaunched(eng::KeyValueStore::instance());
    relaunched.loadData();
    EXPECT_FALSE(relaunched.validMatrixData());
    EXPECT_EQ(relaunched.playerMatrixData[181], 0);
    setUpDirector();
    board = openBoard();
    EXPECT_EQ(board->score(), 0);
    EXPECT_EQ(filledCount(board), 0);
}

}  // namespace
