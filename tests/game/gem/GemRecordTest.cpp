// The gem board's saved record: cells with their cross cells, the score, the waiting pieces in
// list order with the used-up ones as (-1, -1); and the game-over verdict over cross cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/gem/GemBoardFixture.h"
#include "support/SavedScoreCases.h"
#include "tests/support/GoldenRecord.h"

namespace {

using namespace gemtest;

// Loads records written by hand into a gem board and saves boards back, checking the slots in both
// directions, and then tests the game-over verdict on boards with crosses. Loading tidies what it
// reads: waiting pieces move to the left, and cell values and the score are brought into range.
// loadFrom returns 0 when the record supplied a piece and 3 when it had to draw them, and an empty
// random script shows that nothing else was drawn. Saving writes into an existing record, so
// several tests put marker numbers there first to see which slots are written.
class GemRecordTest : public GemBoardFixture {};

std::vector<int> pieceSlots(const GemMatrixRecord& r) {
    return std::vector<int>(r.begin() + 102, r.begin() + 108);
}

TEST_F(GemRecordTest, WaitingPiecesComeBackFromTheLeftAndGoBackWithEmptySlotsAfterThem) {
    const PieceId a{7, 2}, b{11, 0}, c{4, 1};
    struct Case {
        const char* what;
        // These three follow one record through the board. Loading (7, 2), a used-up slot and (4,
        // 1) closes the gap, and saving then writes 7, 2, 4, 1, -1, -1, so the used-up slot has
        // moved to the end.
        std::array<PieceId, 3> saved;
        std::string resumed;
        std::vector<int> resaved;
    };
    const Case cases[] = {
        {"three", {a, b, c}, "(7,2)(11,0)(4,1)", {7, 2, 11, 0, 4, 1}},
        {"one, on the left", {a, kNoPiece, kNoPiece}, "(7,2)", {7, 2, -1, -1, -1, -1}},
        {"one, on the right", {kNoPiece, kNoPiece, b}, "(11,0)", {11, 0, -1, -1, -1, -1}},
        {"one, in the middle", {kNoPiece, c, kNoPiece}, "(4,1)", {4, 1, -1, -1, -1, -1}},
        {"two with a gap", {a, kNoPiece, c}, "(7,2)(4,1)", {7, 2, 4, 1, -1, -1}},
        {"two after a gap", {kNoPiece, b, a}, "(11,0)(7,2)", {11, 0, 7, 2, -1, -1}},
        {"pairs of no shape count as used up",
         {PieceId{12, 0}, a, PieceId{7, 4}},
         "(7,2)",
         {7, 2, -1, -1, -1, -1}},
        {"a negative variant",
         {PieceId{0, -1}, PieceId{-1, 0}, b},
         "(11,0)",
         {11, 0, -1, -1, -1, -1}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        record = savedGem(emptyGrid(), t.saved, 0);
        random.script({});
        EXPECT_EQ(board.loadFrom(BoardRecord(record, kGemBoardSlots)), 0);
        EXPECT_EQ(random.taken(), 0) << "a used-up slot draws nothing";
        EXPECT_EQ(describe(board.pieces()), t.resumed);
        GemMatrixRecord saved = initialGemMatrixRecord();
        // With 555 in place, a piece slot that saveTo skipped would show up instead of passing for
        // a used-up one.
        for (int i = 102; i < 108; ++i) saved[i] = 555;
        saveInto(saved);
        EXPECT_EQ(pieceSlots(saved), t.resaved);
    }
}

TEST_F(GemRecordTest, SavedScoreIsKeptInRangeAndPlacementsStopAtTheCeiling) {
    // A saved score is brought into range; points added stop at the ceiling.
    const PieceId single{0, 0};
    for (const testing_support::SavedScoreCase& c : testing_support::kSavedScoreCases) {
        SCOPED_TRACE(c.saved);
        start(emptyGrid(), {single, single, single}, c.saved);
        EXPECT_EQ(board.score(), c.loaded);
        random.script({0, 0, 0});
        std::optional<Placement> placed = board.place(0, 0, 0);
        ASSERT_TRUE(placed.has_value());
        // Without this check a placement that scored nothing would pass the comparison below,
        // whatever the ceiling did. The sum there is made in 64 bits so that it cannot overflow
        // near the top of the int range.
        EXPECT_GT(placed->points, 0);
        EXPECT_EQ(board.score(),
                  std::min<int64_t>(int64_t{c.loaded} + placed->points, kScoreCeiling));
    }
}

TEST_F(GemRecordTest, OnePieceLeftIsSavedAndResumedIntoTheLeftSlot) {
    start(emptyGrid(), {PieceId{0, 0}, PieceId{3, 1}, PieceId{6, 0}}, 0);
    ASSERT_TRUE(board.placeGem(0, 0, 0).has_value());
    // The list closed up after the first placement, so index 1 is now the 2 × 2 square and (3, 1)
    // has moved to index 0. The two placements score 10 + 40 = 50.
    ASSERT_TRUE(board.placeGem(1, 5, 5).has_value());
    ASSERT_EQ(describe(board.pieces()), "(3,1)");

    GemMatrixRecord saved = initialGemMatrixRecord();
    saveInto(saved);
    EXPECT_EQ(pieceSlots(saved), (std::vector<int>{3, 1, -1, -1, -1, -1}));

    GemBoard resumed(catalogue, random);
    random.script({});
    EXPECT_EQ(resumed.loadFrom(BoardRecord(saved, kGemBoardSlots)), 0);
    EXPECT_EQ(describe(resumed.pieces()), "(3,1)");
    // An index past the waiting pieces gives a null shape, so a caller has to test for it.
    EXPECT_EQ(resumed.pieceShape(1), nullptr);
    EXPECT_EQ(resumed.pieceShape(2), nullptr);
    EXPECT_EQ(textOf(resumed), textOf(board));
    EXPECT_EQ(resumed.score(), 50);

    // Placing it brings the next three.
    random.script({0, 0, 0, 0, 1, 0, 0, 2, 0});
    std::optional<GemPlacement> p = resumed.placeGem(0, 8, 0);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(describe(resumed.pieces()), "(0,0)(1,0)(2,0)");
}

TEST_F(GemRecordTest, RecordWithNoPieceAtAllStartsWithThreeDrawn) {
    record = savedGem(emptyGrid(), {kNoPiece, PieceId{12, 0}, kNoPiece}, 2600);
    // 2600 × 0.999 is past 2500: 8 % 9 gives the 3 × 3 square.
    random.script({999, 8, 0, 999, 5, 1, 0, 9, 0});
    // The draw depends on the score, so the load must read slot 100 before it draws. The third
    // piece begins with 0 and stays below the limit, where 9 gives group 1; 9 % 9 would have given
    // group 0.
    EXPECT_EQ(board.loadFrom(BoardRecord(record, kGemBoardSlots)), 3);
    EXPECT_EQ(describe(board.pieces()), "(8,0)(5,1)(1,0)");
    EXPECT_EQ(random.taken(), 9);
}

TEST_F(GemRecordTest, CellValuesComeBackAndGoBackWithCrossCellsAs100) {
    // Groups 9, 10 and 11 read as their colours (6, 7, 8); a negative value is empty.
    const int stored[] = {100, 9, 10, 11, 12, -7, 0, 8, 100};
    const int kept[] = {100, 6, 7, 8, 12, -1, 0, 8, 100};
    // The record is filled directly because the text grids have no character for values such as 12
    // or -7.
    GemMatrixRecord r = initialGemMatrixRecord();
    for (int i = 0; i < 9; ++i) r[11 * i] = stored[i];  // down the diagonal
    r[100] = 5;
    random.script({});
    EXPECT_EQ(board.loadFrom(BoardRecord(r, kGemBoardSlots)), 0);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(board.cell(i, i), kept[i]);
        // Only 100 is a cross: 12 is above the colours too, but it is kept as an ordinary filled
        // cell.
        EXPECT_EQ(board.isCross(i, i), kept[i] == 100);
    }
    // The copy still holds the raw numbers, so saving has to replace them: slot 11 goes from 9 to
    // 6 and slot 55 from -7 to -1.
    GemMatrixRecord saved = r;
    saveInto(saved);
    for (int i = 0; i < 100; ++i) {
        const int row = i / 10, col = i % 10;
        EXPECT_EQ(saved[i], row == col && row < 9 ? kept[row] : -1) << "slot " << i;
    }
}

TEST_F(GemRecordTest, ScoreSlotIsWrittenOnlyAboveZeroAndSlot101IsLeftAlone) {
    struct Case {
        int score, before, after;
    };
    // A score of 0, or a negative one, leaves the 777 in slot 100 as it was. Whoever saves a new
    // game into a used record therefore has to reset that slot separately.
    const Case cases[] = {{0, 777, 777}, {-5, 777, 777}, {1, 777, 1}, {50, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        start(emptyGrid(), {}, c.score);
        GemMatrixRecord saved = initialGemMatrixRecord();
        saved[100] = c.before;
        saved[101] = 4321;
        saveInto(saved);
        EXPECT_EQ(saved[100], c.after);
        EXPECT_EQ(saved[101], 4321);
    }
}

// A game played by hand: a row sets off the cross at (0, 0), whose blast meets the cross at
// (5, 0), whose blast clears row 5; then a pair goes on the bottom row. Worked out on paper:
// 110 for the row, 10 × (1 + 2 × 15) = 310, 10 × (1 + 3 × 20) = 610, 20 for the pair.
constexpr GemMatrixRecord kPlayedRecord = goldenrecord::recordOf<GemMatrixRecord>(
    -1,  // every other cell empty, and the pieces placed
    {
        {10 * 4 + 4, {8}},
        {10 * 7 + 3, {1}},
        {10 * 8 + 8, {100}},       // the cross cell
        {10 * 9 + 0, {1, 1}},      // the pair
        {100, {1050, 555, 2, 1}},  // score, left alone, the piece still waiting
    });

using goldenrecord::expectSameRecord;

TEST_F(GemRecordTest, PlayedGameSavesItsRecordByteForByte) {
    Grid g = emptyGrid();
    g[0] = "x########.";
    g[2][0] = '5';
    g[5] = "x......6..";
    g[4][4] = '8';
    g[7][3] = '1';
    g[8][8] = 'x';
    start(g, {PieceId{0, 0}, PieceId{2, 1}, PieceId{1, 0}}, 0);
    // The single cell clears row 0 and empties the cross at (0, 0), from which the first blast
    // still runs. Going down column 0 it crushes (2, 0) and meets the cross at (5, 0), which is
    // chained and not counted as crushed. The second blast crushes (5, 7). By then the list is (2,
    // 1), (1, 0), so index 1 is the pair. The sum is 110 + 310 + 610 + 20 = 1050.
    ASSERT_TRUE(board.placeGem(0, 0, 9).has_value());
    ASSERT_TRUE(board.crossCrush(0, 0).has_value());
    ASSERT_TRUE(board.crossCrush(5, 0).has_value());
    ASSERT_TRUE(board.placeGem(1, 9, 0).has_value());

    GemMatrixRecord saved;
    // The filler proves that saving writes all the slots but 101, where the expected record keeps
    // the 555.
    saved.fill(555);
    saveInto(saved);
    expectSameRecord(saved, kPlayedRecord);

    // Resumed and saved at once, it writes the same bytes.
    GemBoard resumed(catalogue, random);
    random.script({});
    EXPECT_EQ(resumed.loadFrom(BoardRecord(saved, kGemBoardSlots)), 0);
    EXPECT_TRUE(resumed.isCross(8, 8));
    GemMatrixRecord again;
    again.fill(555);
    BoardRecord slots(again, kGemBoardSlots);
    resumed.saveTo(slots);
    expectSameRecord(again, kPlayedRecord);
}

TEST_F(GemRecordTest, CrossCellsCountAsFilledForTheVerdictAndAreListedAs100) {
    Grid hole = fullGrid();
    // Most rows and columns are full here, but neither loading nor the verdict clears lines; only
    // a placement does, so the board must come through unchanged when the game goes on.
    hole[5][5] = '.';
    Grid crossInTheHole = hole;
    crossInTheHole[5][5] = 'x';
    Grid allCrosses;
    allCrosses.fill("xxxxxxxxxx");
    Grid crossesAround = with(emptyGrid(), {{0, 0}, {4, 4}, {9, 9}}, 'x');
    struct Case {
        const char* what;
        Grid grid;
        std::vector<bool> fits;  // single cell, 3 × 3 square, single cell
        bool over;
    };
    const Case cases[] = {
        {"a hole takes the single cell", hole, {true, false, true}, false},
        {"a cross cell in the hole", crossInTheHole, {false, false, false}, true},
        {"cross cells only", allCrosses, {false, false, false}, true},
        {"a few cross cells", crossesAround, {true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {PieceId{0, 0}, PieceId{8, 0}, PieceId{0, 0}});
        // A piece that fits nowhere does not end the game while another fits: with the hole at (5,
        // 5) the 3 × 3 square is stuck, but the single cells are not.
        GameOverVerdict verdict = board.checkGameOver();
        EXPECT_EQ(verdict.over, c.over);
        EXPECT_EQ(board.gameOver(), c.over);
        EXPECT_EQ(verdict.pieceFits, c.fits);
        std::vector<std::tuple<int, int, int>> emptied, expected;
        for (const CellValue& v : verdict.emptied)
            emptied.emplace_back(v.cell.row, v.cell.col, v.value);
        // The verdict empties the board at once, so the old values can only be taken from its
        // list, row by row. With a cross in the hole it has 100 entries, 99 of colour 3 and (5, 5)
        // with 100. If the game goes on, the expected list stays empty.
        if (c.over) {
            for (int r = 0; r < 10; ++r) {
                for (int col = 0; col < 10; ++col) {
                    if (c.grid[r][col] != '.')
                        expected.emplace_back(r, col, valueOf(c.grid[r][col]));
                }
            }
            EXPECT_EQ(textOf(board), textOf(emptyGrid()));
        } else {
            EXPECT_EQ(textOf(board), textOf(c.grid));
        }
        EXPECT_EQ(emptied, expected);
    }
}

}  // namespace
