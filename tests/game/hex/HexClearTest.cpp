// Placements on the hexagonal board and the clearing of their full lines: what a placement fills
// and draws, the order the queued lines clear in, and the points, combo sounds and praise of each.
// Lines are numbered in the check's order: rows 0 to 8, then the lines falling to the left 9 to
// 17, then those rising to the left 18 to 26.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boards/hex/HexBoard.h"
#include "game/hex/HexBoardFixture.h"

namespace {

using namespace hextest;

// Adds to the board fixture a way to run the whole queue without the clock: clearNextLine() takes
// one line per call and answers nothing once the queue is empty.
class HexClearTest : public BoardFixture {
protected:
    // Clears every queued line, in the board's order.
    std::vector<HexLineClear> clearAll() {
        std::vector<HexLineClear> clears;
        while (std::optional<HexLineClear> c = board.clearNextLine()) {
            clears.push_back(*c);
            // The hexagon has 27 lines, so a 28th clear means the queue is not shrinking. Stopping
            // here lets the caller's size check fail instead of looping for ever.
            if (clears.size() > 27) break;
        }
        return clears;
    }
};

// One piece from each of the six groups, placed on an empty board where it completes no line. The
// 40 points are flat: the single cell earns as much as a shape of four.
TEST_F(HexClearTest, PlacementFillsTheCoveredCellsWithItsGroupAndScoresForty) {
    struct Case {
        PieceId piece;
        int row, col;
        int cells;
    };
    const Case cases[] = {
        {{0, 0}, 2, 4, 4}, {{1, 4}, 3, 3, 4}, {{2, 0}, 4, 4, 1},
        {{3, 1}, 5, 3, 4}, {{4, 2}, 1, 3, 4}, {{5, 2}, 6, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe({c.piece}));
        start(emptyGrid(), {c.piece, kSingle, kSingle}, 100);
        // One replacement is drawn per placement, and it takes two numbers: the group, then the
        // variant.
        random.script({0, 0});
        std::optional<HexPlacement> p = board.place(0, c.row, c.col);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->shape, c.piece);
        EXPECT_EQ(p->anchor, (BoardCell{c.row, c.col}));
        ASSERT_EQ(static_cast<int>(p->filled.size()), c.cells);
        // The anchor is where the shape's first filled cell goes, not the corner of its mask.
        // Shape (5,2) has its cells in mask row 1, yet placed at (6,2) it fills (6,2) to (6,5).
        EXPECT_EQ(p->filled.front(), (BoardCell{c.row, c.col})) << "the first cell on the anchor";
        Grid expected = emptyGrid();
        // A filled cell stores the group of the piece that filled it, so the expected text carries
        // the group as a digit.
        for (BoardCell cell : p->filled) expected[cell.row][cell.col] = '0' + c.piece.group;
        EXPECT_EQ(textOf(board), textOf(expected));
        EXPECT_TRUE(p->queuedLines.empty());
        EXPECT_EQ(p->waiting, 0);
        EXPECT_EQ(p->points, 40);
        EXPECT_EQ(board.score(), 140);
        // An empty queue yields nothing and must not award the first line's bonus either.
        EXPECT_FALSE(board.clearNextLine().has_value()) << "nothing to clear";
        EXPECT_EQ(board.score(), 140);
    }
}

TEST_F(HexClearTest, PlacedPieceLeavesTheListAndOneReplacementJoinsTheEnd) {
    const PieceId a{0, 0}, b{1, 0}, c{2, 0}, drawn{4, 3};
    // The pieces behind the placed one move up a position, and the new one goes last whichever
    // index was used.
    const std::vector<PieceId> after[] = {{b, c, drawn}, {a, c, drawn}, {a, b, drawn}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("piece " + std::to_string(k));
        start(emptyGrid(), {a, b, c});
        random.script({10, 7});  // group 10 % 6, variant 7 % 4
        std::optional<HexPlacement> p = board.place(k, 4, 4);
        ASSERT_TRUE(p.has_value());
        // Index and shape describe the piece as it stood before the list moved up; looking up the
        // index in the new list would give another piece.
        EXPECT_EQ(p->piece, k);
        EXPECT_EQ(p->shape, (std::array<PieceId, 3>{a, b, c}[k]));
        EXPECT_EQ(describe(p->drawn), describe({drawn}));
        EXPECT_EQ(describe(board.pieces()), describe(after[k]));
        EXPECT_EQ(random.taken(), 2);
    }
}

// Records what the board showed each time a number was drawn.
class WatchingRandom : public RandomSource {
public:
    // Holds a reference to the caller's pointer, not the pointer's value: the board needs its
    // generator when it is built, so the generator can learn of the board only afterwards.
    explicit WatchingRandom(const HexBoard*& board) : board_(board) {}
    // Runs in the middle of place() and reads the board as it stands at that moment. The pointer
    // must be set before the first draw. Answering 0 each time makes the replacement (0,0).
    int next() override {
        // Cell (0, 6) is the one the test below fills, so its value tells whether the fill has
        // already happened.
        seen.push_back({board_->queuedLines().size(), board_->pieces().size(), board_->cell(0, 6)});
        return 0;
    }
    struct Seen {
        std::size_t queued, pieces;
        int lastCell;
    };
    std::vector<Seen> seen;

private:
    const HexBoard*& board_;
};

// Fixes the order of steps inside place(): fill the cells, take the piece out, draw the
// replacement, then look for full lines.
TEST_F(HexClearTest, ReplacementIsDrawnAfterTheFillAndBeforeTheLineCheck) {
    const HexBoard* watched = nullptr;
    WatchingRandom watching(watched);
    HexBoard watchedBoard(catalogue, watching);
    // Set before loading and placing, because next() follows this pointer. The saved pieces all
    // name shapes, so loading draws nothing and the two entries checked below come from the
    // placement.
    watched = &watchedBoard;
    record = savedGame(with(emptyGrid(), {{0, 2}, {0, 3}, {0, 4}, {0, 5}}),
                       {kFourInARow, kSingle, kRhombus}, 0);
    ASSERT_EQ(watchedBoard.loadFrom(BoardRecord(record, kHexBoardSlots)), 0);

    std::optional<HexPlacement> p = watchedBoard.place(1, 0, 6);  // completes row 0
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(watching.seen.size(), 2u);
    for (const WatchingRandom::Seen& s : watching.seen) {
        // 2 is the group of the single cell, which is what the fill writes.
        EXPECT_EQ(s.lastCell, 2) << "the cells are filled first";
        EXPECT_EQ(s.pieces, 2u) << "the placed piece has left the list";
        EXPECT_EQ(s.queued, 0u) << "the full row is not queued yet";
    }
    EXPECT_EQ(p->queuedLines, (std::vector<int>{0}));
    // The single cell has gone from the middle of the list, and the drawn (0,0) stands at the end.
    EXPECT_EQ(describe(watchedBoard.pieces()), describe({kFourInARow, kRhombus, {0, 0}}));
}

// One line as it is cleared.
struct Clear {
    int line;
    // Given here as a cell, while HexLineClear::middle is an index into the line's cells; the test
    // looks the cell up before comparing.
    BoardCell middle;
    int bonus, points, combo;
    bool last;
    // Expected on the last line of a move alone; 0 on the lines before it, and for moves of one or
    // two lines.
    int praise;
};

// A cleared line earns cells × 10 × (lines of the move + 1), and the first line adds 40. With two
// lines, 5 cells give 150 and 9 cells give 270, so the move is worth 40 + 150 + 270 = 460.
TEST_F(HexClearTest, FullLinesQueueAndClearShortestFirstWithTheirPoints) {
    struct Case {
        const char* what;
        Grid grid;
        int row, col;             // where the single cell goes
        std::vector<int> queued;  // in the check's order
        std::vector<Clear> clears;
        int total;
        Grid after;
    };
    // Two cells that belong to no full line; a clear that emptied more than its own line would
    // lose them.
    const Grid leftovers = with(emptyGrid(), {{5, 3}, {8, 6}}, '4');
    const Case cases[] = {
        {"one row of 5",
         with(leftovers, {{0, 2}, {0, 3}, {0, 4}, {0, 5}}),
         0,
         6,
         {0},
         {{0, {0, 4}, 40, 100, 1, true, 0}},
         140,
         leftovers},
        {"a row of 9 and a line of 5 through (4, 0): the 5 first",
         {"--#....--", "-#.....--", "-#......-", "#.......-", ".########", "........-", "-.......-",
          "-......--", "--.....--"},
         4,
         0,
         {4, 9},
         {{9, {2, 1}, 40, 150, 1, false, 0}, {4, {4, 4}, 0, 270, 2, true, 0}},
         460,
         emptyGrid()},
        {"three lines through (3, 0), found as 8, 5, 6",
         {"--#....--", "-#.....--", "-#......-", ".#######-", "##.......", ".#......-", "-.#.....-",
          "-.#....--", "--.#...--"},
         3,
         0,
         {3, 9, 19},
         {{9, {2, 1}, 40, 200, 1, false, 0},
          {19, {5, 1}, 0, 240, 2, false, 0},
          {3, {3, 4}, 0, 320, 3, true, 2}},
         800,
         emptyGrid()},
        {"two lines of 5 through (4, 0) clear in the order found",
         {"--#....--", "-#.....--", "-#......-", "#.......-", ".########", "#.......-", "-#......-",
          "-#.....--", "--#....--"},
         4,
         0,
         {4, 9, 18},
         {{9, {2, 1}, 40, 200, 1, false, 0},
          {18, {6, 1}, 0, 200, 2, false, 0},
          {4, {4, 4}, 0, 360, 3, true, 2}},
         800,
         emptyGrid()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {kSingle, kSingle, kSingle}, 1000);
        random.script({0, 0});
        std::optional<HexPlacement> p = board.place(0, c.row, c.col);
        ASSERT_TRUE(p.has_value());
        // The queue reports lines in the order found, not in the order they will clear. In the
        // last case it holds 4, 9, 18, but row 4 is the longest and goes last, while 9 and 18,
        // equally long, keep their order.
        EXPECT_EQ(p->queuedLines, c.queued);
        const int lines = static_cast<int>(c.queued.size());
        EXPECT_EQ(p->waiting, lines);
        // The 40 of an ordinary placement is not paid here either; it comes back as the bonus of
        // the first line cleared.
        EXPECT_EQ(p->points, 0) << "the lines score as they clear";
        EXPECT_EQ(board.score(), 1000);
        EXPECT_EQ(board.lineCount(), lines);
        EXPECT_EQ(board.cell(c.row, c.col), 2) << "the lines are full until cleared";

        std::vector<HexLineClear> clears = clearAll();
        ASSERT_EQ(clears.size(), c.clears.size());
        for (std::size_t k = 0; k < clears.size(); ++k) {
            SCOPED_TRACE("clear " + std::to_string(k));
            const HexLineClear& got = clears[k];
            const Clear& want = c.clears[k];
            EXPECT_EQ(got.line, want.line);
            // The full list of the line's cells, including those an earlier line of the same move
            // has already emptied.
            EXPECT_EQ(cellsOf(got.cells), cellsOf(hexLines()[want.line].cells));
            // Fatal, because the next line uses the value as an index. A line of even length has
            // two central cells and one is chosen: column 4 for row 3, whose columns run from 0 to
            // 7.
            ASSERT_GE(got.middle, 0);
            ASSERT_LT(got.middle, static_cast<int>(got.cells.size()));
            EXPECT_EQ(got.cells[got.middle], want.middle);
            EXPECT_EQ(got.bonus, want.bonus);
            EXPECT_EQ(got.points, want.points);
            EXPECT_EQ(got.combo, want.combo);
            EXPECT_EQ(got.last, want.last);
            EXPECT_EQ(got.praise, want.praise);
        }
        EXPECT_EQ(board.score(), 1000 + c.total);
        EXPECT_EQ(textOf(board), textOf(c.after));
        EXPECT_TRUE(board.queuedLines().empty());
    }
}

// Separates the two lists of a clear: cells names the whole line and sets the points, while
// emptied names just the cells that were still filled, with the values they held.
TEST_F(HexClearTest, CellOnTwoLinesIsEmptiedByTheFirstAndScoredByBoth) {
    start({"--#....--", "-#.....--", "-#......-", "#.......-", ".########", "........-",
           "-.......-", "-......--", "--.....--"},
          {kSingle, kSingle, kSingle});
    random.script({0, 0});
    ASSERT_TRUE(board.place(0, 4, 0).has_value());

    std::optional<HexLineClear> first = board.clearNextLine();
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->line, 9);
    EXPECT_EQ(cellsOf(first->cells),
              (std::vector<std::pair<int, int>>{{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}));
    EXPECT_EQ(first->cells[first->middle], (BoardCell{2, 1}));
    ASSERT_EQ(first->emptied.size(), 5u);
    EXPECT_EQ(first->emptied.back().cell, (BoardCell{4, 0}));
    // Values are noted before the cell is emptied: 2 for the cell just placed, 3 for those the
    // grid writes as '#'.
    EXPECT_EQ(first->emptied.back().value, 2) << "the placed single cell's group";
    EXPECT_EQ(first->emptied.front().value, 3);
    EXPECT_FALSE(board.isFilled(4, 0));
    EXPECT_TRUE(board.isFilled(4, 1)) << "the row waits its turn";

    std::optional<HexLineClear> second = board.clearNextLine();
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(second->line, 4);
    EXPECT_EQ(second->cells.size(), 9u);
    EXPECT_EQ(second->cells[second->middle], (BoardCell{4, 4}));
    std::vector<BoardCell> emptied;
    for (const CellValue& v : second->emptied) emptied.push_back(v.cell);
    // Eight cells, not nine: (4, 0) went with the line cleared before.
    EXPECT_EQ(cellsOf(emptied),
              (std::vector<std::pair<int, int>>{
                  {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}));
    EXPECT_EQ(second->points, 9 * 30) << "all nine cells count";
    // 40 + 5 × 30 for the first line and 9 × 30 for the row.
    EXPECT_EQ(board.score(), 460);
}

TEST_F(HexClearTest, ComboAndPraiseFollowTheLinesOfTheMove) {
    // Only rows are full, never five in a row, so no other line is.
    struct Case {
        std::vector<int> rows;   // the last one is completed by the placement
        std::vector<int> order;  // shortest first, equal lengths top to bottom
        int total;
        int praise;
    };
    // The totals follow from the row lengths 5, 6, 7, 8, 9, 8, 7, 6, 5. Rows 0, 2, 4 and 8 hold 5
    // + 7 + 9 + 5 = 26 cells; four lines pay 50 a cell, so 1300 and the bonus make 1340. Praise
    // starts at three lines with 2, rises by one per line and stays at 5 from six lines on.
    const Case cases[] = {
        {{8}, {8}, 140, 0},
        {{7, 8}, {8, 7}, 370, 0},
        {{0, 4, 8}, {0, 8, 4}, 800, 2},
        {{0, 2, 4, 8}, {0, 8, 2, 4}, 1340, 3},
        {{0, 2, 4, 6, 8}, {0, 8, 2, 6, 4}, 2020, 4},
        {{0, 1, 2, 3, 5, 7}, {0, 1, 7, 2, 3, 5}, 2840, 5},
        {{0, 1, 2, 3, 5, 6, 7}, {0, 1, 7, 2, 6, 3, 5}, 3800, 5},
        {{0, 1, 2, 3, 5, 6, 7, 8}, {0, 8, 1, 7, 2, 6, 3, 5}, 4720, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order.size()) + " lines");
        Grid g = withRowsFull(emptyGrid(), c.rows);
        const int lastRow = c.rows.back();
        // The row has just been filled, so the first '#' is its left end. Emptying that cell
        // leaves the row one short, and the single cell completes it.
        const int col = static_cast<int>(g[lastRow].find('#'));
        g[lastRow][col] = '.';
        start(g, {kSingle, kSingle, kSingle});
        random.script({0, 0});
        std::optional<HexPlacement> p = board.place(0, lastRow, col);
        ASSERT_TRUE(p.has_value());
        const int lines = static_cast<int>(c.order.size());
        EXPECT_EQ(p->waiting, lines);
        // Rows that were already full in the loaded grid are queued together with the one
        // completed now, so the count covers them all.
        EXPECT_EQ(board.lineCount(), lines);

        std::vector<HexLineClear> clears = clearAll();
        ASSERT_EQ(static_cast<int>(clears.size()), lines);
        int total = 0;
        for (int k = 0; k < lines; ++k) {
            SCOPED_TRACE("clear " + std::to_string(k));
            EXPECT_EQ(clears[k].line, c.order[k]);
            EXPECT_EQ(clears[k].combo, k + 1);
            // The bonus belongs to the move, not to the line, so it is paid once however many
            // lines follow.
            EXPECT_EQ(clears[k].bonus, k == 0 ? 40 : 0);
            EXPECT_EQ(clears[k].last, k == lines - 1);
            EXPECT_EQ(clears[k].praise, k == lines - 1 ? c.praise : 0);
            total += clears[k].total();
        }
        EXPECT_EQ(total, c.total);
        // The game started at 0, so the score is exactly what the clears paid; the placement
        // itself added nothing.
        EXPECT_EQ(board.score(), c.total);
        EXPECT_EQ(textOf(board), textOf(emptyGrid()));
    }
}

TEST_F(HexClearTest, LineWaitingInTheQueueIsNotQueuedAgainWhenFoundFullAgain) {
    // Decided: a line is queued once, when it is first found full. A placement made while it
    // waits may find it full again (it never emptied, or a cell an earlier clear took is filled
    // again); it is still cleared and scored once. Such a placement queues nothing new, yet lines
    // wait: it scores nothing at once and the waiting lines become a move of their own.
    SCOPED_TRACE("still full: a placement elsewhere before the row is cleared");
    start(with(emptyGrid(), {{0, 2}, {0, 3}, {0, 4}, {0, 5}}), {kSingle, kSingle, kSingle});
    // Four numbers, because both placements draw a replacement even though lines are waiting.
    random.script({0, 0, 0, 0});
    ASSERT_TRUE(board.place(0, 0, 6).has_value());
    // Index 0 again names a single cell: the list moved up after the first placement, and the new
    // piece went to the end.
    std::optional<HexPlacement> again = board.place(0, 4, 4);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->queuedLines.empty());
    EXPECT_EQ(again->waiting, 1);
    EXPECT_EQ(again->points, 0);
    EXPECT_EQ(board.score(), 0);
    EXPECT_EQ(board.queuedLines(), (std::vector<int>{0}));
    EXPECT_EQ(board.lineCount(), 1);
    std::vector<HexLineClear> clears = clearAll();
    ASSERT_EQ(clears.size(), 1u);
    // Paid as a move of one line, 20 a cell; the second placement neither raised the rate nor
    // earned its own 40.
    EXPECT_EQ(clears[0].total(), 40 + 5 * 20);
    EXPECT_EQ(board.score(), 140);
    EXPECT_EQ(textOf(board), textOf(with(emptyGrid(), {{4, 4}}, '2')));
}

// Here the waiting row is broken by the clear of the line it shares a cell with and then repaired.
// The row keeps its single place in the queue throughout.
TEST_F(HexClearTest, LineRefilledAfterASharedCellWasClearedIsClearedOnce) {
    start({"--#....--", "-#.....--", "-#......-", "#.......-", ".########", "........-",
           "-.......-", "-......--", "--.....--"},
          {kSingle, kSingle, kSingle});
    random.script({0, 0, 0, 0});
    ASSERT_TRUE(board.place(0, 4, 0).has_value());
    std::optional<HexLineClear> first = board.clearNextLine();
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->line, 9);
    // The first line is paid at the rate of the two-line move it was queued in, 30 a cell.
    ASSERT_EQ(first->total(), 40 + 5 * 30);
    ASSERT_FALSE(board.isFilled(4, 0));

    std::optional<HexPlacement> refill = board.place(0, 4, 0);  // row 4 is full again
    ASSERT_TRUE(refill.has_value());
    EXPECT_TRUE(refill->queuedLines.empty());
    EXPECT_EQ(refill->waiting, 1);
    EXPECT_EQ(refill->points, 0);
    EXPECT_EQ(board.queuedLines(), (std::vector<int>{4}));
    // The count falls from 2 to 1, which lowers the rate from 30 to 20 a cell for the row still
    // waiting.
    EXPECT_EQ(board.lineCount(), 1) << "the row waiting is a move of one line";

    std::optional<HexLineClear> second = board.clearNextLine();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->line, 4);
    // The refill began a new move, so the row takes the bonus and combo 1. Without the refill it
    // would have been the second line, with no bonus, combo 2 and 9 × 30 points.
    EXPECT_EQ(second->bonus, 40);
    EXPECT_EQ(second->points, 9 * 20);
    EXPECT_EQ(second->combo, 1);
    EXPECT_TRUE(second->last);
    // Nine this time, since (4, 0) was filled again; without the refill just eight would be left
    // to empty.
    EXPECT_EQ(second->emptied.size(), 9u) << "the refilled cell goes with the row";
    EXPECT_FALSE(board.clearNextLine().has_value());
    EXPECT_EQ(board.score(), 190 + 40 + 180);
    EXPECT_EQ(textOf(board), textOf(emptyGrid()));
}

// Frame by frame, at 60 frames a second: the first line of a move goes on the frame of its
// placement, the next ones every 30 frames. A placement made while lines wait starts a move of
// all the waiting lines: nothing at once, their count the move's line count, and its first line
// on that same frame, with the move's bonus and its first combo.
TEST_F(HexClearTest, PlacementDuringAClearStartsAMoveOfTheWaitingLinesAtOnce) {
    const Grid nineAndFive = {"--#....--", "-#.....--", "-#......-", "#.......-", ".########",
                              "........-", "-.......-", "-......--", "--.....--"};
    Grid nineFiveAndRow8 = nineAndFive;
    // Row 8 now lacks only (8, 2), the cell where the second placement of that case goes.
    nineFiveAndRow8[8] = "--.####--";
    const Grid threeLines = {"--#....--", "-#.....--", "-#......-", ".#######-", "##.......",
                             ".#......-", "-.#.....-", "-.#....--", "--.#...--"};
    struct Cleared {
        // The frame is part of the expected result, so a line cleared at the right value but the
        // wrong time still fails.
        int frame, line, bonus, points, combo;
        bool last;
        int praise;
    };
    struct Case {
        const char* what;
        Grid grid;
        BoardCell first, second;  // single cells, at frames 0 and 10
        std::vector<int> secondQueues;
        // The number of lines still waiting once the second single is down, including any it has
        // just completed. It sets the rate for those lines.
        int lineCountAfterSecond;
        std::vector<Cleared> clears;
        int total;
    };
    const Case cases[] = {
        {"a row of 9 and a line of 5, then a single that fills no line",
         nineAndFive,
         {4, 0},
         {6, 4},
         {},
         1,
         {{0, 9, 40, 5 * 30, 1, false, 0}, {10, 4, 40, 9 * 20, 1, true, 0}},
         190 + 220},
        {"a row of 9 and a line of 5, then a single that fills row 8",
         nineFiveAndRow8,
         {4, 0},
         {8, 2},
         {8},
         2,
         {{0, 9, 40, 5 * 30, 1, false, 0},
          {10, 8, 40, 5 * 30, 1, false, 0},
          {40, 4, 0, 9 * 30, 2, true, 0}},
         190 + 190 + 270},
        {"lines of 8, 6 and 5, then a single that fills no line: no praise for two",
         threeLines,
         {3, 0},
         {1, 4},
         {},
         2,
         {{0, 9, 40, 5 * 40, 1, false, 0},
          {10, 19, 40, 6 * 30, 1, false, 0},
          {40, 3, 0, 8 * 30, 2, true, 0}},
         240 + 220 + 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {kSingle, kSingle, kSingle}, 1000);
        random.script({0, 0, 0, 0});
        std::vector<Cleared> clears;
        // The latest clear expected is on frame 40. The remaining frames leave room for a further
        // one, which would show up as a wrong count.
        for (int frame = 0; frame < 100; ++frame) {
            if (frame == 0) {
                ASSERT_TRUE(board.place(0, c.first.row, c.first.col).has_value());
            }
            // The placement comes before advance() within the frame, so the new move's first line
            // can go on this very frame instead of waiting out the 30 frames begun by the previous
            // clear.
            if (frame == 10) {
                const int before = board.score();
                std::optional<HexPlacement> p = board.place(0, c.second.row, c.second.col);
                ASSERT_TRUE(p.has_value());
                EXPECT_EQ(p->queuedLines, c.secondQueues);
                EXPECT_TRUE(p->leavesLinesWaiting());
                EXPECT_EQ(p->points, 0);
                EXPECT_EQ(board.score(), before) << "no 40 while lines wait";
                EXPECT_EQ(board.lineCount(), c.lineCountAfterSecond);
            }
            // One call gives at most one line, which is why each clear can be tied to a single
            // frame.
            if (std::optional<HexLineClear> l = board.advance(1.0f / 60.0f)) {
                clears.push_back(
                    {frame, l->line, l->bonus, l->points, l->combo, l->last, l->praise});
                EXPECT_EQ(l->comboSound, l->combo);
            }
        }
        ASSERT_EQ(clears.size(), c.clears.size());
        for (std::size_t k = 0; k < clears.size(); ++k) {
            SCOPED_TRACE("clear " + std::to_string(k));
            EXPECT_EQ(clears[k].frame, c.clears[k].frame);
            EXPECT_EQ(clears[k].line, c.clears[k].line);
            EXPECT_EQ(clears[k].bonus, c.clears[k].bonus);
            EXPECT_EQ(clears[k].points, c.clears[k].points);
            EXPECT_EQ(clears[k].combo, c.clears[k].combo);
            EXPECT_EQ(clears[k].last, c.clears[k].last);
            EXPECT_EQ(clears[k].praise, c.clears[k].praise);
        }
        EXPECT_EQ(board.score(), 1000 + c.total);
        EXPECT_FALSE(board.isClearing());
        // A second single that completed row 8 is cleared along with it; one that completed
        // nothing stays, with value 2, its group.
        const Grid after =
            c.secondQueues.empty() ? with(emptyGrid(), {c.second}, '2') : emptyGrid();
        EXPECT_EQ(textOf(board), textOf(after)) << "only a single that filled no line is left";
    }
}

TEST_F(HexClearTest, LinesQueuedWhileOthersWaitMakeOneMoveOfAllTheWaitingLines) {
    // The line count becomes the queue's size: the row still waiting from the first move is
    // cleared as the second line of the new one, and the new move's first line takes the bonus.
    start({"--#....--", "-#.....--", "-#......-", "#.......-", ".########", "........-",
           "-.......-", "-......--", "--.####--"},
          {kSingle, kSingle, kSingle});
    random.script({0, 0, 0, 0});
    ASSERT_TRUE(board.place(0, 4, 0).has_value());
    std::optional<HexLineClear> first = board.clearNextLine();
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->line, 9);
    ASSERT_EQ(first->total(), 40 + 150);

    std::optional<HexPlacement> p = board.place(0, 8, 2);
    // Row 8 was queued after row 4 but clears before it, because length decides first: 5 cells
    // against 9.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->queuedLines, (std::vector<int>{8}));
    EXPECT_EQ(p->waiting, 2);
    EXPECT_EQ(p->points, 0);
    // One line waiting and one new line make two, so both pay 30 a cell. Counting the new line
    // alone would pay 20.
    EXPECT_EQ(board.lineCount(), 2);

    std::vector<HexLineClear> clears = clearAll();
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0].line, 8);
    EXPECT_EQ(clears[0].bonus, 40);
    EXPECT_EQ(clears[0].points, 150);
    EXPECT_EQ(clears[0].combo, 1);
    EXPECT_FALSE(clears[0].last);
    EXPECT_EQ(clears[1].line, 4);
    EXPECT_EQ(clears[1].bonus, 0);
    EXPECT_EQ(clears[1].points, 270);
    EXPECT_EQ(clears[1].combo, 2);
    EXPECT_TRUE(clears[1].last);
    // The bonus is in here twice, once for each move: 40 + 150 for the first, then 40 + 150 + 270
    // for the second.
    EXPECT_EQ(board.score(), 190 + 40 + 150 + 270);
}

TEST_F(HexClearTest, MoveOfMoreLinesThanComboSoundsHoldsTheHighestSound) {
    // A resumed game's full lines join the first placement's: here all 27 lines at once.
    start(with(fullGrid(), {{4, 4}}, '.'), {kSingle, kSingle, kSingle});
    random.script({0, 0});
    std::optional<HexPlacement> p = board.place(0, 4, 4);
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(board.lineCount(), 27);
    std::vector<HexLineClear> clears = clearAll();
    ASSERT_EQ(clears.size(), 27u);
    for (int k = 0; k < 27; ++k) {
        SCOPED_TRACE("clear " + std::to_string(k));
        EXPECT_EQ(clears[k].combo, k + 1);
        // The combo number keeps counting while the sound stops at 12: the twelfth clear has 12
        // for both, the thirteenth has combo 13 and sound 12.
        EXPECT_EQ(clears[k].comboSound, k < 12 ? k + 1 : 12);
    }
    EXPECT_EQ(clears.back().praise, 5);
}

// place() must settle the index and the fit of the whole shape before it touches anything; a
// refusal halfway would leave cells filled or a piece missing.
TEST_F(HexClearTest, PlacementThatDoesNotFitChangesNothing) {
    const Grid grid = with(emptyGrid(), {{4, 4}, {0, 6}});
    struct Case {
        const char* what;
        int piece, row, col;
    };
    // The row of four at (0, 3) reaches (0, 6), which is filled, so testing the anchor alone would
    // not do. At (4, 6) it would need column 9, past the end of the row. Piece 3 is one beyond the
    // list of three.
    const Case cases[] = {
        {"on a filled cell", 0, 4, 4},        {"a later cell on a filled cell", 1, 0, 3},
        {"past the hexagon's edge", 1, 4, 6}, {"aimed off the hexagon", 0, 0, 0},
        {"no such piece", 3, 2, 2},           {"negative piece", -1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(grid, {kSingle, kFourInARow, kRhombus}, 70);
        // No numbers are supplied, and the count at the end confirms that none was asked for, so a
        // refused placement does not shift later draws.
        random.script({});
        EXPECT_FALSE(board.place(c.piece, c.row, c.col).has_value());
        EXPECT_EQ(textOf(board), textOf(grid));
        EXPECT_EQ(describe(board.pieces()), describe({kSingle, kFourInARow, kRhombus}));
        EXPECT_EQ(board.score(), 70);
        EXPECT_EQ(random.taken(), 0);
    }
}

}  // namespace
