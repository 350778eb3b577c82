// The hexagonal game kept between visits: saved by the pause and menu buttons, resumed by the
// next screen, never saved back once finished; the new-best celebration of a resumed game; and
// what the screen tells the rest of the program (gEnv, its state).
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/storage/KeyValueStore.h"
#include "game/hex/HexScreenFixture.h"
#include "screens/BriselPauseLayer.h"

namespace {

using namespace hexscreen;
using eng::TouchPhase;

// A hexagonal game as the screen's board holds it or as a record saves it.
struct HexGame {
    // Has 81 entries when built by either `of` below, including the positions outside the hexagon.
    // Both push row by row, so the defaulted comparison lines up a live board with a saved record.
    std::vector<int> cells;  // 9 r + c
    int score = 0;
    std::vector<PieceId> pieces;
    bool operator==(const HexGame&) const = default;

    static HexGame of(const HexBoard& board) {
        HexGame g;
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) g.cells.push_back(board.cell(r, c));
        }
        g.score = board.score();
        g.pieces = board.pieces();
        return g;
    }
    // Reads back the layout that saveHexGame writes: cells from 100 to 180, score at 182, pieces
    // from 189. Slots 181 and 183 to 188 belong to the classic game and are skipped.
    static HexGame of(const MatrixRecord& record) {
        HexGame g;
        for (int i = 0; i < 81; ++i) g.cells.push_back(record[100 + i]);
        g.score = record[182];
        // Each piece is a (group, variant) pair in adjacent slots, so k = 2 reads 193 and 194.
        for (int k = 0; k < 3; ++k) g.pieces.push_back({record[189 + 2 * k], record[190 + 2 * k]});
        return g;
    }
};

// Lets a failed comparison print a summary. A cell counts as filled from value 0 up, because
// negative values mean no piece is there.
std::ostream& operator<<(std::ostream& out, const HexGame& g) {
    int filled = 0;
    for (int v : g.cells) filled += v >= 0 ? 1 : 0;
    return out << "{" << filled << " cells filled, score " << g.score << ", pieces "
               << hextest::describe(g.pieces) << "}";
}

class HexScreenSaveResumeTest : public HexScreenFixture {
protected:
    // What a later launch would find saved, read from the store's file.
    static MatrixRecord recordOnDisk() {
        // A second store opened on the same path sees what has reached the file; asking the shared
        // instance could return values still waiting to be written.
        eng::KeyValueStore other;
        EXPECT_TRUE(other.open(eng::KeyValueStore::instance().path()));
        std::vector<uint8_t> bytes = other.getDataForKey("matrixdata");
        MatrixRecord record = initialMatrixRecord();
        EXPECT_EQ(bytes.size(), sizeof(record));
        // Copies only when the sizes match, so a short or missing entry can't overrun the buffer.
        // The initial record is then returned, and the size check above has already failed the
        // test.
        if (bytes.size() == sizeof(record)) std::memcpy(record.data(), bytes.data(), bytes.size());
        return record;
    }

    // Counts direct children of the layer that are the celebration armature at z-order 100. The
    // null test comes first because most children are not armatures and the cast yields null for
    // them.
    static int celebrations(const GameLayer* board) {
        int n = 0;
        for (eng::Node* child : board->getChildren()) {
            auto* cheer = dynamic_cast<eng::Armature*>(child);
            n += cheer != nullptr && child->getLocalZOrder() == 100 &&
                         cheer->getArmatureName() == "juesAnimation"
                     ? 1
                     : 0;
        }
        return n;
    }

    // A grid with a few cells of different colours.
    static Grid colouredGrid() {
        // The digits are colour values: the resumed board must later report 5 at (0, 2) and (8,
        // 6), and 1 at (4, 8) and (7, 1).
        Grid g = hextest::with(hextest::emptyGrid(), {{0, 2}, {8, 6}}, '5');
        return hextest::with(g, {{4, 8}, {7, 1}}, '1');
    }
};

TEST_F(HexScreenSaveResumeTest, PauseButtonSavesTheGameAndItsRestartBeginsAFreshOne) {
    // The classic game shares the record with the hexagonal one. It is written before the screen
    // opens and copied, so the slots can be compared after the hexagonal game has been saved. With
    // no hexagonal game saved, the screen starts at score 0.
    classictest::writeClassicGame(game().playerMatrixData, classictest::rowsExcept({0}, {}),
                                  {classictest::Shape{1, 0}, {2, 1}, {3, 2}}, 70);
    const MatrixRecord classic = game().playerMatrixData;
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    dragPiece(board, 0, 3, 4);
    seconds(1.0f);
    const HexGame played = HexGame::of(board->board());
    ASSERT_EQ(played.score, 40);
    EXPECT_EQ(HexGame::of(recordOnDisk()), played);  // every placement is saved at once

    audio().clear();
    ASSERT_TRUE(screentest::press(board, "btnprev"));
    eng::Node* pause = board->getChildByName("pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(dynamic_cast<BriselPauseLayer*>(pause), nullptr);
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    EXPECT_EQ(HexGame::of(game().playerMatrixData), played);
    // Nothing may be left unwritten in the store: the pause has to flush the save, not just update
    // the record in memory.
    EXPECT_EQ(eng::KeyValueStore::instance().pendingChanges(), 0u);
    const MatrixRecord disk = recordOnDisk();
    EXPECT_EQ(HexGame::of(disk), played);
    // Samples the ends of the classic ranges, where a wrong offset would show first: 99 lies just
    // before the hexagonal cells, and 181 and 183 lie on either side of the hexagonal score at
    // 182.
    for (int i : {0, 9, 99, 181, 183, 188}) {
        EXPECT_EQ(disk[i], classic[i]) << "classic slot " << i;
    }

    // The board beneath takes no touches while the pause is open.
    seconds(0.5f);
    touch(TouchPhase::Began, slotPoint(board->pendingNodes()[1]));
    EXPECT_EQ(board->selectedNode(), nullptr);
    touch(TouchPhase::Ended, slotPoint(board->pendingNodes()[1]));

    ASSERT_TRUE(screentest::press(pause, "btnReplay"));
    step();
    EXPECT_EQ(board->getChildByName("pause"), nullptr);
    EXPECT_EQ(board->score(), 0);
    EXPECT_EQ(filledCount(board), 0);
    EXPECT_EQ(cellsShowingFills(board), 0);
    EXPECT_EQ(board->pendingNodes().size(), 3u);
    EXPECT_FALSE(game().validHexMatrixData());
    // A new game state loaded from the same store stands for the next launch, so the erased
    // hexagonal game is checked in storage as well as in memory.
    GameManage relaunched(eng::KeyValueStore::instance());
    relaunched.loadData();
    EXPECT_FALSE(relaunched.validHexMatrixData());
    EXPECT_TRUE(relaunched.validMatrixData());  // the classic game is kept
}

TEST_F(HexScreenSaveResumeTest, MenuButtonSavesAndTheNextScreenResumesTheSameGame) {
    saveHexGame(colouredGrid(), {kHook, kRhombus, kFourInARow}, 320);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    dragPiece(board, 1, 2, 3);
    seconds(1.0f);
    const HexGame played = HexGame::of(board->board());
    ASSERT_EQ(played.score, 360);
    // Taken by value while the screen still exists. Pressing the menu button leads to the layer's
    // destruction, so `board` must not be used again until it is reassigned below.
    const BoardState before = board->boardState();

    // On the board, "btnreplay" is the button that leads to the menu; the pause layer's restart
    // button is "btnReplay", which differs only in the capital letter.
    ASSERT_TRUE(screentest::press(board, "btnreplay"));
    EXPECT_EQ(HexGame::of(game().playerMatrixData), played);
    EXPECT_EQ(HexGame::of(recordOnDisk()), played);
    seconds(1.0f);
    EXPECT_EQ(screentest::sceneName(), "menu");
    EXPECT_EQ(gEnv->hexLayer, nullptr);

    // Resets only the director. Unlike freshRun, this keeps the game state and the store, which is
    // what gives the second screen a game to resume.
    eng::Director::instance().reset();
    setUpDirector();
    board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(HexGame::of(board->board()), played);
    const BoardState after = board->boardState();
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.score, 360);
    // The counter starts at the saved score; it does not count up from 0 after a resume.
    EXPECT_EQ(after.shownScore, 360);
    EXPECT_FALSE(after.gameOver);
    ASSERT_EQ(after.pieces.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(after.pieces[k].group, before.pieces[k].group);
        EXPECT_EQ(after.pieces[k].variant, before.pieces[k].variant);
        // Compares pointers: the drawn piece and the board's rules must refer to the same shape
        // object, not just to equal shapes.
        EXPECT_EQ(board->pendingNodes()[k]->tile, board->board().pieceShape(k));
        // The three slot centres lie at 120, 360 and 600 across the 720-unit width.
        EXPECT_FLOAT_EQ(after.pieces[k].touchRect.getMidX(), 120.0f + 240.0f * k);
    }
    for (auto [r, c, v] : {std::tuple{0, 2, 5}, {8, 6, 5}, {4, 8, 1}, {7, 1, 1}}) {
        EXPECT_EQ(board->board().cell(r, c), v);
        EXPECT_EQ(fillsOf(board, r, c), 1);
    }
}

TEST_F(HexScreenSaveResumeTest, SavedPairThatNamesNoShapeGivesARandomPiece) {
    struct Case {
        std::array<PieceId, 3> saved;
        std::array<bool, 3> kept;
    };
    // `kept` marks the slots whose saved pair names a shape. Pairs fail in different ways: {-1,
    // -1} is negative, while {0, 5} uses a group that exists, since kHook is {0, 0}, with a
    // variant it does not have.
    const Case cases[] = {
        {{kSingle, PieceId{6, 0}, kHook}, {true, false, true}},
        {{PieceId{2, 1}, kRhombus, PieceId{-1, -1}}, {false, true, false}},
        {{PieceId{5, 3}, PieceId{0, 5}, PieceId{3, 3}}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hextest::describe({c.saved[0], c.saved[1], c.saved[2]}));
        // Each case needs the previous screen gone and the record back to its initial state before
        // its own game is saved.
        freshRun();
        saveHexGame(colouredGrid(), c.saved, 80);
        GameLayer* board = openBoard();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->score(), 80);
        ASSERT_EQ(board->pendingNodes().size(), 3u);
        ASSERT_EQ(board->board().pieces().size(), 3u);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // For a replaced pair the test asks only that the new id is in the catalogue and
            // matches the drawn piece, because the draw is random.
            const PieceId id = board->board().pieces()[k];
            const PendingTile* tile = shapes.getTiles(id.group, id.variant);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(board->pendingNodes()[k]->tile, tile);
            if (c.kept[k]) {
                EXPECT_EQ(id, c.saved[k]);
            }
        }
        // Saved again, the game names only shapes.
        board->saveMatrixData();
        // The loop binds to a member of the temporary HexGame, which keeps the whole temporary
        // alive until the loop ends.
        for (const PieceId& id : HexGame::of(game().playerMatrixData).pieces) {
            EXPECT_NE(shapes.getTiles(id.group, id.variant), nullptr);
        }
    }
}

TEST_F(HexScreenSaveResumeTest, AFinishedGameIsNotSavedBack) {
    // With one free cell and three pieces of four cells, nothing can be placed, so the game is
    // over as soon as the check for a stuck game runs.
    saveHexGame(hextest::with(hextest::fullGrid(), {{4, 4}}, '.'), {kFourInARow, kRhombus, kHook},
                700);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    // The verdict comes about 0.4 s after the screen is shown, so half a second is enough to reach
    // it. The same wait at the end shows that the fresh game is not judged stuck.
    seconds(0.5f);
    ASSERT_TRUE(board->isGameOver());
    board->saveMatrixData();  // as the pause's way out asks
    ASSERT_TRUE(screentest::press(board, "btnreplay"));
    EXPECT_FALSE(game().validHexMatrixData());
    EXPECT_EQ(game().playerMatrixData[182], 0);
    const MatrixRecord disk = recordOnDisk();
    // The erased slots must equal those of a record that never held a game, so the next screen has
    // nothing to resume.
    EXPECT_EQ(HexGame::of(disk), HexGame::of(initialMatrixRecord()));
    seconds(1.0f);
    EXPECT_EQ(screentest::sceneName(), "menu");

    eng::Director::instance().reset();
    setUpDirector();
    board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->score(), 0);
    EXPECT_EQ(filledCount(board), 0);
    seconds(0.5f);
    EXPECT_FALSE(board->isGameOver());
}

// The new-best celebration: once a game, when the counter passes a best above 0; never in a
// resumed game whose saved score had already reached the best. Points come from real placements:
// two pieces in a fresh game, or the single cell completing row 0 (+140) in a resumed one.
TEST_F(HexScreenSaveResumeTest, NewBestCelebration) {
    struct Case {
        const char* what;
        int best;
        int savedScore;  // 0: a fresh game
        bool celebrates;
        bool bestFollows;  // the best becomes the running score; else it stays until the verdict
    };
    // In the resumed cases the score goes from 500 to 640. That passes 520 and celebrates, but
    // with a best of 500 or 400 the saved score was already there, so the stored best stays put.
    // In the fresh game, two placements of 40 reach 80 and pass 50.
    const Case cases[] = {
        {"first game ever", 0, 0, false, false},
        {"passing the best in a fresh game", 50, 0, true, true},
        {"resumed at the best", 500, 500, false, false},
        {"resumed above the best", 400, 500, false, false},
        {"resumed below the best", 520, 500, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        // Set after freshRun, which would wipe it, and before the screen opens, so the screen
        // starts with this best in place.
        game().playerData[PlayerSlot::kHexBest] = c.best;
        if (c.savedScore > 0) {
            saveHexGame(sparseGrid({0}, {{0, 4}}), {kSingle, kSingle, kFourInARow}, c.savedScore);
        }
        GameLayer* board = openBoard();
        ASSERT_NE(board, nullptr);
        audio().clear();
        if (c.savedScore > 0) {
            dragPiece(board, 0, 0, 4);
            ASSERT_EQ(board->score(), c.savedScore + 140);
        } else {
            dragPiece(board, 0, 1, 3);
            ASSERT_EQ(board->score(), 40);
            // Index 0 again: once a piece is placed, the others move down one position and a newly
            // drawn one joins at the end.
            dragPiece(board, 0, 5, 4);
            ASSERT_EQ(board->score(), 80);
        }
        int framesShown = 0;
        for (int frame = 0; frame < 300; ++frame) {
            step();
            const int shown = celebrations(board);
            // True only on the first frame that shows the celebration, since framesShown is still
            // 0.
            if (shown > 0 && framesShown == 0) {
                // The best follows the running score the moment the counter passes it.
                EXPECT_GT(board->shownScore(), c.best);
                // The shown counter climbs in small steps, so it may overshoot a little: with a
                // best of 50 it reads 51 to 53 here. The stored best has already jumped to the
                // full score of 80.
                EXPECT_LE(board->shownScore(), c.best + 3);
                EXPECT_EQ(game().getHexGameMaxScore(), board->score());
                EXPECT_EQ(audio().effects("newrecord.mp3"), 1);
            }
            EXPECT_LE(shown, 1);
            // Adds up frames, not celebrations. The sound count below is what shows that it
            // started once.
            framesShown += shown;
        }
        EXPECT_EQ(board->shownScore(), board->score());
        EXPECT_EQ(framesShown > 0, c.celebrates);
        EXPECT_EQ(audio().effects("newrecord.mp3"), c.celebrates ? 1 : 0);
        EXPECT_EQ(celebrations(board), 0);  // it has played and gone
        EXPECT_EQ(game().getHexGameMaxScore(), c.bestFollows ? board->score() : c.best);
    }
}

// Once a game, not once a screen: the game begun from the pause celebrates passing the new best.
TEST_F(HexScreenSaveResumeTest, NewBestCelebratedAgainInTheNextGame) {
    game().playerData[PlayerSlot::kHexBest] = 50;
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    audio().clear();
    dragPiece(board, 0, 1, 3);
    dragPiece(board, 0, 5, 4);
    ASSERT_EQ(board->score(), 80);
    seconds(2.0f);
    ASSERT_EQ(audio().effects("newrecord.mp3"), 1);
    const int best = game().getHexGameMaxScore();
    ASSERT_GT(best, 50);

    ASSERT_TRUE(screentest::press(board, "btnprev"));
    eng::Node* pause = board->getChildByName("pause");
    ASSERT_NE(pause, nullptr);
    seconds(0.5f);
    ASSERT_TRUE(screentest::press(pause, "btnReplay"));
    ASSERT_EQ(board->score(), 0);
    audio().clear();
    dragPiece(board, 0, 1, 3);
    dragPiece(board, 0, 5, 4);
    // Two placements give 80, which only equals the best left by the first game, so a third piece
    // is needed to pass it. Its shape is random and two areas are taken, so the board is asked
    // where it fits.
    dragWhereItFits(board, 0);
    ASSERT_GT(board->score(), best);
    int framesShown = 0;
    for (int frame = 0; frame < 120; ++frame) {
        step();
        framesShown += celebrations(board);
    }
    EXPECT_GT(framesShown, 0);
    EXPECT_EQ(audio().effects("newrecord.mp3"), 1);
}

TEST_F(HexScreenSaveResumeTest, ScreenRegistersItselfAndReportsItsState) {
    saveHexGame(colouredGrid(), {kHook, kRhombus, kFourInARow}, 90);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(gEnv->hexLayer, board);

    BoardState state = board->boardState();
    EXPECT_EQ(state.score, 90);
    EXPECT_EQ(state.shownScore, 90);
    EXPECT_FALSE(state.gameOver);
    const Grid grid = colouredGrid();
    ASSERT_EQ(state.cells.size(), 9u);
    for (int r = 0; r < 9; ++r) {
        ASSERT_EQ(state.cells[r].size(), 9u);
        for (int c = 0; c < 9; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            // A '-' marks a position outside the hexagon, reported as no value. An empty cell
            // inside it still has a value, so the two cases can be told apart.
            if (grid[r][c] == '-') {
                EXPECT_FALSE(state.cells[r][c].has_value());
            } else {
                ASSERT_TRUE(state.cells[r][c].has_value());
                EXPECT_EQ(*state.cells[r][c], hextest::valueOf(grid[r][c]));
            }
        }
    }
    ASSERT_EQ(state.pieces.size(), 3u);
    const PieceId ids[3] = {kHook, kRhombus, kFourInARow};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(state.pieces[k].group, ids[k].group);
        EXPECT_EQ(state.pieces[k].variant, ids[k].variant);
        EXPECT_FLOAT_EQ(state.pieces[k].scale, 0.6f);
        EXPECT_FALSE(state.pieces[k].dimmed);
    }
    EXPECT_FALSE(state.selected.has_value());
    // The piece is held and not released, so it stays selected. The state has to be fetched again
    // because boardState returns a snapshot.
    holdOver(board, 2, 3, 4);
    state = board->boardState();
    ASSERT_TRUE(state.selected.has_value());
    EXPECT_EQ(*state.selected, 2);

    // A second screen takes the place; the first one going does not clear it.
    GameLayer* second = GameLayer::create(game(), shapes);
    ASSERT_NE(second, nullptr);
    // No scene holds this layer, so the test keeps its own reference to carry it through the step
    // below.
    second->retain();
    EXPECT_EQ(gEnv->hexLayer, second);
    // Destroying the first layer must clear the registration only if it still points to that
    // layer. `board` is not used after this.
    board->removeFromParent();
    step();
    EXPECT_EQ(gEnv->hexLayer, second);
    // Drops the last reference. The layer that is still registered goes away, and this time the
    // pointer must be cleared.
    second->release();
    EXPECT_EQ(gEnv->hexLayer, nullptr);
}

}  // namespace
