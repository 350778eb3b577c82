// The end of a hexagonal game on screen: the test for a stuck game, the pieces dimmed, the saved
// game erased and the scores recorded at the verdict, the grey wave, the game-over overlay and
// playing again; and a piece that fits nowhere while another does.
#include <cmath>
#include <string>
#include <vector>

#include "game/hex/HexScreenFixture.h"
#include "screens/BriselOverLayer.h"
#include "tests/support/ClassicSavedGame.h"

namespace {

using namespace hexscreen;
using eng::TouchPhase;

class HexScreenGameOverTest : public HexScreenFixture {
protected:
    // Every cell filled but (4, 4), and only pieces of four cells waiting.
    void saveStuckGame(int score) {
        saveHexGame(hextest::with(hextest::fullGrid(), {{4, 4}}, '.'),
                    {kFourInARow, kRhombus, kHook}, score);
    }

    // A classic game saved beside the hexagonal one.
    void saveClassicGame() {
        classictest::writeClassicGame(game().playerMatrixData, classictest::rowsExcept({9}, {}),
                                      {classictest::Shape{1, 0}, {2, 1}, {3, 2}}, 250);
    }

    // Steps until the verdict; the frames it took after the screen was shown.
    static int framesToVerdict(GameLayer* board, int limit = 120) {
        int frames = 0;
        while (!board->isGameOver() && frames < limit) {
            step();
            ++frames;
        }
        return frames;
    }

    static std::vector<int> classicSlots(const MatrixRecord& r) {
        std::vector<int> v(r.begin(), r.begin() + 100);
        v.push_back(r[181]);
        v.insert(v.end(), r.begin() + 183, r.begin() + 189);
        return v;
    }
    static std::vector<int> hexSlots(const MatrixRecord& r) {
        std::vector<int> v(r.begin() + 100, r.begin() + 181);
        v.push_back(r[182]);
        v.insert(v.end(), r.begin() + 189, r.begin() + 195);
        return v;
    }

    int greyEffects(const GameLayer* board) const {
        int n = 0;
        for (eng::Node* child : board->getChildren()) {
            n += child->getName() == "gameOverGrey" && child->getLocalZOrder() == 40 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(HexScreenGameOverTest, ResumedStuckGameIsEndedFourTenthsOfASecondAfterItIsShown) {
    saveClassicGame();
    saveStuckGame(900);
    game().playerData[PlayerSlot::kHexBest] = 300;
    game().playerData[PlayerSlot::kClassicBest] = 4000;
    const std::vector<int> classicBefore = classicSlots(game().playerMatrixData);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    for (PendingNode* piece : board->pendingNodes()) EXPECT_FALSE(piece->isDimmed());
    EXPECT_EQ(filledCount(board), 60);

    const int frames = framesToVerdict(board);
    ASSERT_TRUE(board->isGameOver());
    EXPECT_NEAR(frames, 24, 1);

    // The verdict: every piece dimmed, the finished game erased, its scores recorded.
    for (PendingNode* piece : board->pendingNodes()) {
        EXPECT_TRUE(piece->isDimmed());
        for (eng::Node* cell : piece->getChildren()) EXPECT_EQ(cell->getOpacity(), 100);
    }
    EXPECT_FALSE(game().validHexMatrixData());
    EXPECT_EQ(game().playerMatrixData[182], 0);
    EXPECT_EQ(hexSlots(game().playerMatrixData), hexSlots(initialMatrixRecord()));
    EXPECT_EQ(classicSlots(game().playerMatrixData), classicBefore);
    EXPECT_EQ(game().TotalScore, 900);
    EXPECT_EQ(game().getHexGameMaxScore(), 900);
    EXPECT_EQ(game().getGameMaxScore(), 4000);
    EXPECT_EQ(filledCount(board), 0);
    {
        GameManage relaunched(eng::KeyValueStore::instance());
        relaunched.loadData();
        EXPECT_EQ(relaunched.getHexGameMaxScore(), 900);
        EXPECT_FALSE(relaunched.validHexMatrixData());
        EXPECT_EQ(relaunched.playerMatrixData[182], 0);
        EXPECT_EQ(classicSlots(relaunched.playerMatrixData), classicBefore);
    }

    // The grey wave runs from the bottom-left corner to the top-right one, 0.08 s a step; each
    // cell's fill sprites go when its turn comes.
    struct Turn {
        BoardCell cell;
        float at;
        int frame = -1;
    };
    std::vector<Turn> turns = {{{8, 2}, 0.16f}, {{4, 0}, 0.32f}, {{0, 6}, 1.12f}};
    for (const Turn& t : turns) EXPECT_GT(fillsOf(board, t.cell.row, t.cell.col), 0);
    EXPECT_EQ(greyEffects(board), 60);
    int shitou = -1;
    int overlay = -1;
    for (int frame = 1; frame <= 160; ++frame) {
        step();
        for (Turn& t : turns) {
            if (t.frame < 0 && fillsOf(board, t.cell.row, t.cell.col) == 0) t.frame = frame;
        }
        if (shitou < 0 && audio().effects("shitou.mp3") > 0) shitou = frame;
        if (overlay < 0 && board->getChildByName("over") != nullptr) overlay = frame;
        // Touches while the game is over pick nothing up.
        if (frame == 100) {
            audio().clear();
            touch(TouchPhase::Began, slotPoint(board->pendingNodes()[1]));
            EXPECT_EQ(board->selectedNode(), nullptr);
            touch(TouchPhase::Ended, slotPoint(board->pendingNodes()[1]));
            EXPECT_EQ(audio().effects("Click-shape.mp3"), 0);
            frame += 2;
        }
    }
    for (const Turn& t : turns) {
        SCOPED_TRACE(std::to_string(t.cell.row) + "," + std::to_string(t.cell.col));
        EXPECT_NEAR(t.frame, std::ceil(t.at * 60.0f), 1);
    }
    EXPECT_NEAR(shitou, 9, 1);
    EXPECT_NEAR(overlay, 147, 1);
    EXPECT_EQ(cellsShowingFills(board), 0);
    EXPECT_EQ(greyEffects(board), 0);

    eng::Node* over = board->getChildByName("over");
    ASSERT_NE(over, nullptr);
    EXPECT_NE(dynamic_cast<BriselOverLayer*>(over), nullptr);
    seconds(1.0f);
    EXPECT_EQ(screentest::textOf(over, "curScore"), "900");
    EXPECT_EQ(screentest::textOf(over, "maxScore"), "900");

    // Play again: a fresh hexagonal game in the same screen.
    ASSERT_TRUE(screentest::press(over, "btnplay"));
    step();
    EXPECT_EQ(board->getChildByName("over"), nullptr);
    EXPECT_EQ(gEnv->hexLayer, board);
    EXPECT_FALSE(board->isGameOver());
    EXPECT_EQ(board->score(), 0);
    EXPECT_EQ(board->shownScore(), 0);
    EXPECT_EQ(filledCount(board), 0);
    EXPECT_EQ(cellsShowingFills(board), 0);
    ASSERT_EQ(board->pendingNodes().size(), 3u);
    for (PendingNode* piece : board->pendingNodes()) EXPECT_FALSE(piece->isDimmed());
    EXPECT_EQ(classicSlots(game().playerMatrixData), classicBefore);
    dragPiece(board, 0, 3, 4);
    EXPECT_EQ(board->score(), 40);
    seconds(3.0f);
    EXPECT_FALSE(board->isGameOver());
}

TEST_F(HexScreenGameOverTest, APieceHeldAtTheVerdictGoesBackToItsSlot) {
    saveStuckGame(900);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    PendingNode* held = board->pendingNodes()[0];
    touch(TouchPhase::Began, slotPoint(held));
    step(6);
    touch(TouchPhase::Moved, fingerFor(board, held, 2, 3));
    ASSERT_EQ(board->selectedNode(), held);
    framesToVerdict(board);
    ASSERT_TRUE(board->isGameOver());
    EXPECT_EQ(board->selectedNode(), nullptr);
    EXPECT_EQ(held->getLocalZOrder(), 10);
    seconds(0.3f);
    EXPECT_EQ(held->getPosition(), held->homePos);
    EXPECT_FLOAT_EQ(held->getScale(), 0.6f);
    // Letting go now places nothing.
    audio().clear();
    touch(TouchPhase::Ended, fingerFor(board, held, 2, 3));
    EXPECT_EQ(audio().effects("Move-Success.mp3"), 0);
    EXPECT_EQ(board->pendingNodes().size(), 3u);
    EXPECT_EQ(filledCount(board), 0);
    EXPECT_EQ(board->score(), 900);
}

TEST_F(HexScreenGameOverTest, BestScoreIsRecordedAtTheVerdictOnlyWhenBeaten) {
    struct Case {
        int best;
        int score;
        int bestAfter;
    };
    const Case cases[] = {{300, 900, 900}, {5000, 900, 5000}, {0, 60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        freshRun();
        saveStuckGame(c.score);
        game().playerData[PlayerSlot::kHexBest] = c.best;
        GameLayer* board = openBoard();
        ASSERT_NE(board, nullptr);
        framesToVerdict(board);
        ASSERT_TRUE(board->isGameOver());
        EXPECT_EQ(game().TotalScore, c.score);
        EXPECT_EQ(game().getHexGameMaxScore(), c.bestAfter);
        GameManage relaunched(eng::KeyValueStore::instance());
        relaunched.loadData();
        EXPECT_EQ(relaunched.getHexGameMaxScore(), c.bestAfter);
        EXPECT_FALSE(relaunched.validHexMatrixData());
    }
}

TEST_F(HexScreenGameOverTest, RestartFromThePauseDuringTheWaveStartsCleanAndStaysPlayable) {
    saveStuckGame(900);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    framesToVerdict(board);
    ASSERT_TRUE(board->isGameOver());
    seconds(0.5f);
    ASSERT_TRUE(screentest::press(board, "btnprev"));
    eng::Node* pause = board->getChildByName("pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(game().validHexMatrixData());  // a finished game is not saved back
    seconds(0.5f);
    ASSERT_TRUE(screentest::press(pause, "btnReplay"));
    EXPECT_EQ(board->getChildByName("pause"), nullptr);
    EXPECT_FALSE(board->isGameOver());
    EXPECT_EQ(board->score(), 0);
    EXPECT_EQ(greyEffects(board), 0);
    // What the ended game had scheduled does not reach the new one.
    audio().clear();
    seconds(3.0f);
    EXPECT_EQ(board->getChildByName("over"), nullptr);
    EXPECT_EQ(audio().effects("shitou.mp3"), 0);
    EXPECT_FALSE(board->isGameOver());
    for (PendingNode* piece : board->pendingNodes()) EXPECT_FALSE(piece->isDimmed());
    dragPiece(board, 2, 3, 4);
    EXPECT_EQ(board->score(), 40);
}

TEST_F(HexScreenGameOverTest, PieceThatFitsNowhereIsDimmedWhileAnotherFitsAndPlayGoesOn) {
    // Lone free cells, and a run of four free cells in row 4 that the four in a row fits.
    const Grid grid = sparseGrid({}, {{4, 2}, {4, 3}, {4, 4}, {4, 5}});
    const Grid afterwards = hextest::with(grid, {{4, 4}});
    ASSERT_TRUE(fitsOn(grid, kFourInARow));
    ASSERT_FALSE(fitsOn(afterwards, kFourInARow));
    ASSERT_TRUE(fullLines(afterwards).empty());
    saveHexGame(grid, {kSingle, kSingle, kFourInARow}, 200);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    seconds(0.5f);
    PendingNode* four = board->pendingNodes()[2];
    for (PendingNode* piece : board->pendingNodes()) EXPECT_FALSE(piece->isDimmed());

    // The single cell breaks the run: the test 0.4 s later dims the four in a row only.
    dragPiece(board, 0, 4, 4);
    ASSERT_EQ(board->score(), 240);
    step(22);
    EXPECT_FALSE(four->isDimmed());
    step(4);
    EXPECT_TRUE(four->isDimmed());
    for (eng::Node* cell : four->getChildren()) EXPECT_EQ(cell->getOpacity(), 100);
    PendingNode* single = board->pendingNodes()[0];
    EXPECT_FALSE(single->isDimmed());
    for (eng::Node* cell : single->getChildren()) EXPECT_EQ(cell->getOpacity(), 255);
    const PieceId drawn = board->board().pieces()[2];
    EXPECT_EQ(board->pendingNodes()[2]->isDimmed(), !fitsOn(afterwards, drawn))
        << hextest::describe({drawn});
    EXPECT_FALSE(board->isGameOver());
    EXPECT_TRUE(game().validHexMatrixData());

    // The game goes on: the other single cell is played.
    dragPiece(board, 0, 4, 5);
    EXPECT_EQ(board->score(), 280);
    EXPECT_TRUE(board->board().isFilled(4, 5));
}

}  // namespace
