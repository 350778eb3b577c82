// The hexagonal board's game-over verdict, new games and the saved record: the hexagonal slots
// of "matrixdata" (cells 100 to 180, score 182, pieces 189 to 194), the classic ones untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boards/hex/HexBoard.h"
#include "game/hex/HexBoardFixture.h"
#include "support/SavedScoreCases.h"

namespace {

using namespace hextest;

// Drives one board through the end of a game, a restart, a load and a save, and checks what each
// leaves behind. Tests mostly set the board with start, which takes a grid, three pieces and a
// score, or by filling a record and calling loadFrom. Random draws come from a script queued just
// before the call that uses them, two numbers for each new piece: the group, then the variant.
// Placing a piece only queues the lines it fills; clearNextLine takes them off one at a time. The
// verdict, the restart and the load are therefore also tried while lines are still queued.
class HexRecordTest : public BoardFixture {};

TEST_F(HexRecordTest, GameIsOverOnlyWhenNoWaitingPieceFits) {
    // A single free cell at (4, 4), the centre, so only the one-cell piece can go in.
    const Grid oneHole = with(fullGrid(), {{4, 4}}, '.');
    // Row 4 is the longest, columns 0 to 8; freeing columns 5 to 8 leaves just enough room for
    // four in a row.
    const Grid rowGap = with(fullGrid(), {{4, 5}, {4, 6}, {4, 7}, {4, 8}}, '.');
    struct Case {
        const char* what;
        Grid grid;
        std::array<PieceId, 3> pieces;
        // One flag for each waiting piece, in the order the pieces wait; a single true is enough
        // to keep the game going.
        std::vector<bool> fits;
        bool over;
    };
    const Case cases[] = {
        {"last piece fits the hole",
         oneHole,
         {kRhombus, kFourInARow, kSingle},
         {false, false, true},
         false},
        {"first piece fits the hole",
         oneHole,
         {kSingle, kRhombus, kFourInARow},
         {true, false, false},
         false},
        {"none fits the hole",
         oneHole,
         {kRhombus, kFourInARow, {0, 0}},
         {false, false, false},
         true},
        {"four in a row fits the end of the middle row",
         rowGap,
         {kRhombus, kFourInARow, {0, 0}},
         {false, true, false},
         false},
        {"full board", fullGrid(), {kSingle, kSingle, kSingle}, {false, false, false}, true},
        {"empty board", emptyGrid(), {kRhombus, kFourInARow, {5, 0}}, {true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, c.pieces);
        GameOverVerdict verdict = board.checkGameOver();
        EXPECT_EQ(verdict.pieceFits, c.fits);
        EXPECT_EQ(verdict.over, c.over);
        EXPECT_EQ(board.gameOver(), c.over);
        // The verdict lists emptied cells only when it ends the game; otherwise the list is empty
        // and the board stays as it was.
        EXPECT_EQ(verdict.emptied.empty(), !c.over);
    }
}

TEST_F(HexRecordTest, VerdictEmptiesTheBoardAndTheGameStaysOverUntilANewOne) {
    // A few cells get values of their own, 1 and 5, so the check shows that each emptied cell is
    // reported with the value it held and not just as filled.
    const Grid grid = with(with(fullGrid(), {{0, 2}}, '1'), {{8, 6}, {4, 0}}, '5');
    start(grid, {kRhombus, kFourInARow, {0, 0}}, 900);
    GameOverVerdict verdict = board.checkGameOver();
    ASSERT_TRUE(verdict.over);
    std::vector<std::string> expected, emptied;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (grid[r][c] == '-') continue;
            expected.push_back(std::to_string(r) + "," + std::to_string(c) + "=" +
                               std::to_string(valueOf(grid[r][c])));
        }
    }
    // The order is compared too: cells must come row by row, left to right, with those off the
    // hexagon left out.
    for (const CellValue& v : verdict.emptied)
        emptied.push_back(std::to_string(v.cell.row) + "," + std::to_string(v.cell.col) + "=" +
                          std::to_string(v.value));
    EXPECT_EQ(emptied, expected);
    EXPECT_EQ(textOf(board), textOf(emptyGrid()));
    EXPECT_EQ(board.score(), 900);

    // Decided already: the emptied board does not make the pieces fit again.
    GameOverVerdict again = board.checkGameOver();
    EXPECT_TRUE(again.over);
    EXPECT_EQ(again.pieceFits, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(again.emptied.empty());
    random.script({});
    // The board is empty by now, so occupied cells cannot be why the piece is refused.
    EXPECT_FALSE(board.place(1, 4, 0).has_value()) << "no placement after the verdict";

    start(grid, {kRhombus, kFourInARow, {0, 0}});
    EXPECT_FALSE(board.gameOver()) << "a loaded game has not ended yet";
    ASSERT_TRUE(board.checkGameOver().over);
    // Six numbers for the three pieces of the new game; the two queued after the restart are for
    // the piece that replaces the one placed.
    random.script({0, 0, 0, 0, 0, 0});
    board.restart();
    EXPECT_FALSE(board.gameOver());
    random.script({0, 0});
    EXPECT_TRUE(board.place(0, 4, 4).has_value());
}

TEST_F(HexRecordTest, GameIsNotOverWhileFullLinesWaitToBeCleared) {
    // Decided: queued lines will free their cells, so the verdict waits for the queue to empty.
    start(with(fullGrid(), {{4, 4}}, '.'), {kSingle, kRhombus, kFourInARow});
    random.script({3, 2});  // the replacement is the rhombus too
    std::optional<HexPlacement> p = board.place(0, 4, 4);
    ASSERT_TRUE(p.has_value());
    // Nine lines in each of three directions make 27, and the last hole completes them all at
    // once.
    EXPECT_EQ(p->waiting, 27) << "every line of the full board";

    GameOverVerdict waiting = board.checkGameOver();
    EXPECT_EQ(waiting.pieceFits, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(waiting.over);
    EXPECT_FALSE(board.gameOver());
    EXPECT_TRUE(board.isFilled(0, 2)) << "nothing is emptied";

    int total = 0, praise = -1;
    // The queue is drained until clearNextLine returns nothing. The praise is read from the clear
    // marked last, since it belongs to the whole move.
    while (std::optional<HexLineClear> c = board.clearNextLine()) {
        total += c->total();
        if (c->last) praise = c->praise;
    }
    // With 27 lines in the move a cell earns 10 × (27 + 1) = 280 each time a line holds it. That
    // is 61 × 3 = 183 times, or 51240, and the 40 for the placement brings it to 51280.
    EXPECT_EQ(total, 40 + 10 * 28 * 183);  // the 27 lines hold each of the 61 cells three times
    EXPECT_EQ(praise, 5);
    GameOverVerdict after = board.checkGameOver();
    EXPECT_EQ(after.pieceFits, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(after.over);
}

TEST_F(HexRecordTest, RestartEmptiesEverythingAndDrawsThreePieces) {
    // Row 0 has only columns 2 to 6, so the single at (0, 6) completes it. The cell at (5, 5) is
    // on no full line and gives the restart something more to empty.
    start(with(emptyGrid(), {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {5, 5}}), {kSingle, kSingle, kSingle},
          500);
    random.script({0, 0});
    ASSERT_TRUE(board.place(0, 0, 6).has_value());
    ASSERT_EQ(board.lineCount(), 1);

    random.script({1, 3, 5, 2, 2, 7});
    board.restart();
    // The last pair drawn is 2 and 7, yet the piece is (2,0): group 2 has only variant 0, so a
    // draw past the end still gives a valid shape.
    EXPECT_EQ(describe(board.pieces()), "(1,3)(5,2)(2,0)");
    EXPECT_EQ(random.taken(), 6);
    EXPECT_EQ(textOf(board), textOf(emptyGrid()));
    EXPECT_EQ(board.score(), 0);
    EXPECT_EQ(board.lineCount(), 0);
    EXPECT_TRUE(board.queuedLines().empty());
    // A line left in the queue would add its points to the new game, which is why the score is
    // checked again after this call.
    EXPECT_FALSE(board.clearNextLine().has_value()) << "the old game's row is gone";
    EXPECT_EQ(board.score(), 0);
}

TEST_F(HexRecordTest, LoadReadsTheHexagonalSlotsAndQueuesNothing) {
    Grid g = emptyGrid();
    g[0] = "--0123.--";
    g[6][3] = '#';
    g[8] = "--#####--";  // saved full, before it was cleared
    // A game in the middle of its clearing, replaced by the saved one.
    start(with(emptyGrid(), {{0, 2}, {0, 3}, {0, 4}, {0, 5}}), {kSingle, kSingle, kSingle});
    random.script({0, 0});
    ASSERT_TRUE(board.place(0, 0, 6).has_value());
    ASSERT_EQ(board.queuedLines().size(), 1u);

    // A cell's slot is 100 + 9 × row + column, so (3, 8) is slot 135 and (6, 3) is slot 157. The
    // changes below are made after the record is built, to put in values that the grid does not
    // express.
    record = savedGame(g, {PieceId{5, 0}, kSingle, PieceId{3, 1}}, 1234);
    record[100 + 0] = 4;           // (0, 0) is off the hexagon
    record[100 + 9 * 3 + 8] = 2;   // so is (3, 8)
    record[100 + 9 * 6 + 3] = -7;  // any negative value is an empty cell
    record[100 + 9 * 5 + 2] = 7;   // any other value is kept
    record[0] = 6;                 // the classic game's cells are not read
    record[181] = 99;              // nor its score
    random.script({});
    // The result counts the pieces that had to be drawn at random; 0 means all three saved pairs
    // were accepted.
    EXPECT_EQ(board.loadFrom(BoardRecord(record, kHexBoardSlots)), 0);
    EXPECT_EQ(random.taken(), 0);

    Grid expected = g;
    expected[6][3] = '.';
    expected[5][2] = '7';
    EXPECT_EQ(textOf(board), textOf(expected));
    EXPECT_EQ(board.cell(0, 0), -1);
    EXPECT_EQ(board.cell(3, 8), -1);
    EXPECT_EQ(board.score(), 1234);
    EXPECT_EQ(describe(board.pieces()), "(5,0)(2,0)(3,1)");
    EXPECT_TRUE(board.queuedLines().empty());
    EXPECT_EQ(board.lineCount(), 0);
    EXPECT_FALSE(board.clearNextLine().has_value());

    MatrixRecord resaved = initialMatrixRecord();
    BoardRecord slots(resaved, kHexBoardSlots);
    board.saveTo(slots);
    EXPECT_EQ(resaved[100 + 0], -1) << "what lay off the hexagon is not kept";
    EXPECT_EQ(resaved[100 + 9 * 3 + 8], -1);
    EXPECT_EQ(resaved[100 + 9 * 5 + 2], 7);

    random.script({0, 0});
    std::optional<HexPlacement> p = board.place(1, 4, 4);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->queuedLines, (std::vector<int>{8})) << "the next check finds the saved row";
}

TEST_F(HexRecordTest, SavedScoreIsKeptInRangeAndPlacementsStopAtTheCeiling) {
    // A saved score is brought into range; points added stop at the ceiling.
    for (const testing_support::SavedScoreCase& c : testing_support::kSavedScoreCases) {
        SCOPED_TRACE(c.saved);
        start(emptyGrid(), {kSingle, kSingle, kSingle}, c.saved);
        EXPECT_EQ(board.score(), c.loaded);
        random.script({0, 0});
        std::optional<HexPlacement> placed = board.place(0, 0, 3);
        ASSERT_TRUE(placed.has_value());
        EXPECT_GT(placed->points, 0);
        // The sum is taken in 64 bits so that a score close to the ceiling cannot overflow before
        // the smaller value is chosen.
        EXPECT_EQ(board.score(),
                  std::min<int64_t>(int64_t{c.loaded} + placed->points, kScoreCeiling));
    }
}

TEST_F(HexRecordTest, SavedPairThatNamesNoShapeGivesARandomPiece) {
    // Negative numbers, groups that do not exist, and variants past the end of a real group: group
    // 2 stops at variant 0 and group 5 at variant 2.
    const PieceId bad[] = {{6, 0}, {2, 1}, {-1, 0}, {0, -1}, {0, 5}, {5, 3}, {100, 100}};
    for (PieceId id : bad) {
        SCOPED_TRACE(describe({id}));
        record = savedGame(emptyGrid(), {PieceId{1, 4}, id, PieceId{5, 2}}, 0);
        random.script({4, 1});
        EXPECT_EQ(board.loadFrom(BoardRecord(record, kHexBoardSlots)), 1);
        // Only the bad pair is replaced, in its own place; its neighbours keep their positions.
        EXPECT_EQ(describe(board.pieces()), "(1,4)(4,1)(5,2)");
        EXPECT_EQ(random.taken(), 2);
    }

    record = savedGame(emptyGrid(), {PieceId{6, 0}, PieceId{2, 1}, PieceId{-1, -1}}, 0);
    // Three bad pairs use six numbers, taken in the order of the pieces.
    random.script({0, 3, 3, 2, 5, 1});
    EXPECT_EQ(board.loadFrom(BoardRecord(record, kHexBoardSlots)), 3);
    EXPECT_EQ(describe(board.pieces()), "(0,3)(3,2)(5,1)");
}

TEST_F(HexRecordTest, SaveWritesTheHexagonalSlotsAndLeavesTheClassicOnes) {
    Grid g = with(with(emptyGrid(), {{0, 2}, {8, 6}}, '1'), {{4, 0}}, '5');
    start(g, {kSingle, kFourInARow, kRhombus}, 300);
    random.script({5, 0});
    ASSERT_TRUE(board.place(0, 2, 3).has_value());
    const Grid after = with(g, {{2, 3}}, '2');

    MatrixRecord saved;
    // A marker in every slot, so that any slot still holding 555 after the save was not written.
    saved.fill(555);
    BoardRecord slots(saved, kHexBoardSlots);
    board.saveTo(slots);
    // The placed single was first. The other two move up and the new piece (5, 0) joins at the
    // end, giving (5, 2), (3, 2), (5, 0).
    const int pieces[] = {5, 2, 3, 2, 5, 0};
    for (int i = 0; i < 195; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        if (i >= 100 && i <= 180) {
            // The slot formula run backwards: slot 121 gives 21 / 9 = 2 and 21 % 9 = 3, the cell
            // (2, 3) just filled.
            const int r = (i - 100) / 9, c = (i - 100) % 9;
            EXPECT_EQ(saved[i], valueOf(after[r][c]));  // -1 off the hexagon too
        } else if (i == 182) {
            // 300 saved plus 40 for a placement that completes no line.
            EXPECT_EQ(saved[i], 340);
        } else if (i >= 189) {
            EXPECT_EQ(saved[i], pieces[i - 189]);
        } else {
            EXPECT_EQ(saved[i], 555);  // 0 to 99, 181, 183 to 188: the classic game
        }
    }

    HexBoard resumed(catalogue, random);
    random.script({});
    EXPECT_EQ(resumed.loadFrom(BoardRecord(saved, kHexBoardSlots)), 0);
    EXPECT_EQ(textOf(resumed), textOf(after));
    EXPECT_EQ(resumed.score(), 340);
    EXPECT_EQ(describe(resumed.pieces()), describe(board.pieces()));
}

TEST_F(HexRecordTest, ScoreSlotIsWrittenOnlyAboveZero) {
    struct Case {
        int score, before, after;
    };
    // At 0 or below the slot keeps the 777 it held; from 1 upwards the score replaces it.
    const Case cases[] = {{0, 777, 777}, {-5, 777, 777}, {1, 777, 1}, {50, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        start(emptyGrid(), {}, c.score);
        MatrixRecord saved = initialMatrixRecord();
        saved[182] = c.before;
        BoardRecord slots(saved, kHexBoardSlots);
        board.saveTo(slots);
        EXPECT_EQ(saved[182], c.after);
    }
}

TEST_F(HexRecordTest, PiecesAreWrittenOnlyWhenThreeWait) {
    PendingTileManager noShapes;  // never built: every draw comes back empty
    HexBoard bare(noShapes, random);
    random.script({});
    bare.restart();
    ASSERT_TRUE(bare.pieces().empty());

    MatrixRecord saved = initialMatrixRecord();
    for (int i = 189; i <= 194; ++i) saved[i] = 555;
    // A filled cell from an earlier save, at (4, 4); the empty board must overwrite it with -1
    // even though the piece slots are left alone.
    saved[100 + 9 * 4 + 4] = 3;
    BoardRecord slots(saved, kHexBoardSlots);
    bare.saveTo(slots);
    for (int i = 189; i <= 194; ++i) EXPECT_EQ(saved[i], 555) << "slot " << i;
    EXPECT_EQ(saved[100 + 9 * 4 + 4], -1) << "the cells are still written";
}

}  // namespace
