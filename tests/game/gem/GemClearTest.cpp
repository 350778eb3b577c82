// The gem board's clear: full lines as on the classic board, a cell where a row and a column
// clear together kept as a cross cell, and cross cells on a cleared line set off.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/gem/GemBoardFixture.h"

namespace {

using namespace gemtest;

// Drops a single piece on nearly full gem boards and compares the whole result with one worked out
// by hand: the lines, the cleared cells in order, the cells kept as crosses, the blasts to run,
// the points and the board afterwards. The tables of cases share two helpers, one giving the
// expected clearing order and one a row and a column that cross. The order of calls matters: start
// loads a board, placeGem clears lines and only names the blasts, and a later crossCrush runs one
// of them and adds its points.
class GemClearTest : public GemBoardFixture {};

// A full line in the check's order: a row or a column.
struct Line {
    char kind;  // 'r' or 'c'
    int index;
};

// The cells a clear lists for these lines: line by line along the line, each cell once.
std::vector<std::tuple<int, int, int>> clearedFor(const std::vector<Line>& lines) {
    std::vector<std::tuple<int, int, int>> cells;
    // The third number of an entry is the index of the line that lists the cell first. For row 3
    // and then column 5 this gives 10 + 9 = 19 entries, and (3, 5) carries 0, because the row has
    // listed it before the column gets there.
    for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
        for (int k = 0; k < 10; ++k) {
            int r = lines[n].kind == 'r' ? lines[n].index : k;
            int c = lines[n].kind == 'r' ? k : lines[n].index;
            bool listed = false;
            for (auto [lr, lc, ln] : cells) listed = listed || (lr == r && lc == c);
            if (!listed) cells.emplace_back(r, c, n);
        }
    }
    return cells;
}

// Row 3 and column 5 filled but for the given cells; (8, 1) holds colour 7 away from both.
Grid rowThreeColumnFive(std::initializer_list<BoardCell> gaps) {
    Grid g = emptyGrid();
    g[8][1] = '7';
    // Where the lines meet the row's '#' wins: the column writes '2' into (3, 5) at k = 3 and the
    // row overwrites it at k = 5.
    for (int k = 0; k < 10; ++k) {
        g[3][k] = '#';
        g[k][5] = '2';
    }
    // The gaps are cut last, so they also work on the cell where the two lines meet.
    for (BoardCell c : gaps) g[c.row][c.col] = '.';
    return g;
}

// The lines have to stand in the order in which the board checks them, rows from the top and then
// columns from the left, since clearedFor numbers cells by their place in this list. The position
// is that of the piece's first cell, which for the plus is its upper tip and not its centre. The
// points cover the piece and its lines, without any blast.
struct ClearCase {
    const char* what;
    Grid grid;
    PieceId piece;
    int row, col;
    std::vector<Line> lines;
    int points;
    std::vector<std::pair<int, int>> crossed;
    std::vector<std::pair<int, int>> blasts;
    Grid after;
};

// The expected points are 10 for each cell of the piece plus 100 for one line, 300 for two and
// 2100 for six. So the 2 × 2 square gets 300 + 40 = 340 and the 3 × 3 square 2100 + 90 = 2190.
TEST_F(GemClearTest, RowAndColumnTogetherLeaveACrossCellWhereTheyMeet) {
    Grid threeByThree = emptyGrid();
    // Rows 0 to 2 lack only columns 0 to 2, and those columns lack only rows 0 to 2, so the 3 × 3
    // square completes six lines at once. They hold 30 + 21 = 51 different cells, and the nine
    // under the square each lie on two lines.
    for (int r = 0; r < 3; ++r) threeByThree[r] = "...#######";
    for (int r = 3; r < 10; ++r) threeByThree[r] = "###.......";
    Grid nineCrosses = emptyGrid();
    for (int r = 0; r < 3; ++r) nineCrosses[r] = "xxx.......";

    Grid oneRow = with(emptyGrid(), {{4, 4}}, '5');
    oneRow[9] = ".#########";

    const ClearCase cases[] = {
        {"a single cell completes both",
         rowThreeColumnFive({{3, 5}}),
         {0, 0},
         3,
         5,
         {{'r', 3}, {'c', 5}},
         310,
         {{3, 5}},
         {},
         with(with(emptyGrid(), {{8, 1}}, '7'), {{3, 5}}, 'x')},
        {"a 2 × 2 square completes both; its cell off the lines stays",
         rowThreeColumnFive({{3, 5}, {3, 6}, {4, 5}}),
         {6, 0},
         3,
         5,
         {{'r', 3}, {'c', 5}},
         340,
         {{3, 5}},
         {},
         with(with(with(emptyGrid(), {{8, 1}}, '7'), {{3, 5}}, 'x'), {{4, 6}}, '6')},
        {"a plus completes both",
         rowThreeColumnFive({{2, 5}, {3, 4}, {3, 5}, {3, 6}, {4, 5}}),
         {11, 0},
         2,
         5,
         {{'r', 3}, {'c', 5}},
         350,
         {{3, 5}},
         {},
         with(with(emptyGrid(), {{8, 1}}, '7'), {{3, 5}}, 'x')},
        {"three rows and three columns meet in nine cells",
         threeByThree,
         {8, 0},
         0,
         0,
         {{'r', 0}, {'r', 1}, {'r', 2}, {'c', 0}, {'c', 1}, {'c', 2}},
         2190,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
         {},
         nineCrosses},
        {"a row alone leaves no cross cell",
         oneRow,
         {0, 0},
         9,
         0,
         {{'r', 9}},
         110,
         {},
         {},
         with(emptyGrid(), {{4, 4}}, '5')},
        {"no line", emptyGrid(), {0, 0}, 4, 4, {}, 10, {}, {}, with(emptyGrid(), {{4, 4}}, '0')},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 1000 shows that points are added to the loaded score instead of replacing
        // it. The two spare single cells keep the list from running empty, which would draw new
        // pieces from an empty script.
        start(c.grid, {c.piece, PieceId{0, 0}, PieceId{0, 0}}, 1000);
        std::optional<GemPlacement> p = board.placeGem(0, c.row, c.col);
        ASSERT_TRUE(p.has_value());
        const int lines = static_cast<int>(c.lines.size());
        EXPECT_EQ(p->lineCount, lines);
        EXPECT_EQ(board.lineCount(), lines);
        std::vector<std::tuple<int, int, int>> cleared;
        for (const ClearedCell& x : p->cleared)
            cleared.emplace_back(x.cell.row, x.cell.col, x.line);
        EXPECT_EQ(cleared, clearedFor(c.lines)) << "crossed cells are listed like the others";
        EXPECT_EQ(cellsOf(p->crossed), c.crossed);
        EXPECT_EQ(cellsOf(p->blasts), c.blasts);
        EXPECT_EQ(p->points, c.points);
        EXPECT_EQ(board.score(), 1000 + c.points);
        EXPECT_EQ(textOf(board), textOf(c.after));
        for (auto [r, col] : c.crossed) {
            EXPECT_TRUE(board.isCross(r, col));
            EXPECT_TRUE(board.isFilled(r, col));
        }
    }
}

// A cross on a cleared line is cleared like its neighbours and also named in blasts. It empties if
// one line runs through it; if a row and a column clear there together, the cell appears in both
// crossed and blasts and ends as a cross.
TEST_F(GemClearTest, CrossCellOnAClearedLineEmptiesAndStartsItsBlast) {
    Grid rowWithCross = with(emptyGrid(), {{5, 5}}, 'x');  // off every line: stays
    rowWithCross[0] = "x########.";
    Grid columnWithCross = emptyGrid();
    for (int r = 1; r < 9; ++r) columnWithCross[r][0] = '4';
    columnWithCross[0][0] = 'x';
    Grid twoCrosses = emptyGrid();
    twoCrosses[9] = "x###x####.";
    // The existing cross lies where row 3 and column 5 meet: it goes off and stays a cross cell.
    Grid crossAtTheMeeting = rowThreeColumnFive({{3, 4}, {4, 5}});
    crossAtTheMeeting[3][5] = 'x';
    // The plus dropped at (3, 4) covers (3, 4), (4, 3), (4, 4), (4, 5) and (5, 4). Its tip
    // completes row 3 and (4, 5) completes column 5, while the other three lie on neither line and
    // stay, in colour 8 for group 11.
    Grid plusLeft = with(emptyGrid(), {{8, 1}}, '7');
    plusLeft = with(plusLeft, {{4, 3}, {4, 4}, {5, 4}}, '8');

    const ClearCase cases[] = {
        {"row 0 through (0, 0)",
         rowWithCross,
         {0, 0},
         0,
         9,
         {{'r', 0}},
         110,
         {},
         {{0, 0}},
         with(emptyGrid(), {{5, 5}}, 'x')},
        {"column 0 through (0, 0)",
         columnWithCross,
         {0, 0},
         9,
         0,
         {{'c', 0}},
         110,
         {},
         {{0, 0}},
         emptyGrid()},
        {"two crosses on one row, left first",
         twoCrosses,
         {0, 0},
         9,
         9,
         {{'r', 9}},
         110,
         {},
         {{9, 0}, {9, 4}},
         emptyGrid()},
        {"a cross where the two lines meet",
         crossAtTheMeeting,
         {11, 0},
         3,
         4,
         {{'r', 3}, {'c', 5}},
         350,
         {{3, 5}},
         {{3, 5}},
         with(plusLeft, {{3, 5}}, 'x')},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {c.piece, PieceId{0, 0}, PieceId{0, 0}}, 0);
        std::optional<GemPlacement> p = board.placeGem(0, c.row, c.col);
        ASSERT_TRUE(p.has_value());
        std::vector<std::tuple<int, int, int>> cleared;
        for (const ClearedCell& x : p->cleared)
            cleared.emplace_back(x.cell.row, x.cell.col, x.line);
        EXPECT_EQ(cleared, clearedFor(c.lines));
        EXPECT_EQ(cellsOf(p->crossed), c.crossed);
        EXPECT_EQ(cellsOf(p->blasts), c.blasts);
        EXPECT_EQ(p->points, c.points);
        EXPECT_EQ(board.score(), c.points) << "the blast's own points come when it runs";
        EXPECT_EQ(textOf(board), textOf(c.after));
    }
}

// A cross cell where the two lines of one placement meet goes off and is a cross cell again
// after the clear; a second later its blast runs from there and leaves it standing.
TEST_F(GemClearTest, CrossCellWhereTheTwoLinesMeetStaysACrossCellAndBlastsFromThere) {
    Grid interior = rowThreeColumnFive({{3, 4}, {4, 5}});
    interior[3][5] = 'x';
    const Grid interiorAfter =
        with(with(with(emptyGrid(), {{8, 1}}, '7'), {{4, 3}, {4, 4}, {5, 4}}, '8'), {{3, 5}}, 'x');
    // Row 9 and column 9 meet in the corner; the small corner on (8, 8), (8, 9) and (9, 8)
    // completes both, its cell (8, 8) on neither.
    Grid corner = with(emptyGrid(), {{4, 4}}, '6');
    // The cross in the corner already counts as filled for both lines, so row 9 lacks only (9, 8)
    // and column 9 only (8, 9).
    corner[9] = "########.x";
    for (int r = 0; r < 8; ++r) corner[r][9] = '#';
    const Grid cornerAfter =
        with(with(with(emptyGrid(), {{4, 4}}, '6'), {{8, 8}}, '5'), {{9, 9}}, 'x');

    struct Case {
        const char* what;
        Grid grid;
        PieceId piece;
        BoardCell anchor;
        int points;
        BoardCell cross;
        std::optional<BoardCell> singleBefore;  // placed on a cleared line before the blast
        // A blast runs in four directions from an inner cell and in two from a corner. Each
        // direction is worth more when there are more of them, 25 for four against 15 for two;
        // crushed adds one for each ordinary cell hit, and the sum is multiplied by 10.
        int directions, crushed, blastPoints;
        Grid after;  // once the blast has run
    };
    const Case cases[] = {
        // 300 for two lines + 50 for the plus; the blast: 10 × (1 + 4 × 25) = 1010.
        {"row 3 and column 5 with a plus",
         interior,
         {11, 0},
         {3, 4},
         350,
         {3, 5},
         BoardCell{3, 0},
         4,
         1,
         1010,
         interiorAfter},
        // 300 + 30; the blast up and left over empty lines: 10 × (0 + 2 × 15) = 300.
        {"row 9 and column 9 with a small corner",
         corner,
         {5, 0},
         {8, 8},
         330,
         {9, 9},
         std::nullopt,
         2,
         0,
         300,
         cornerAfter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {c.piece, PieceId{0, 0}, PieceId{0, 0}}, 0);
        std::optional<GemPlacement> p = board.placeGem(0, c.anchor.row, c.anchor.col);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->lineCount, 2);
        EXPECT_EQ(p->points, c.points);
        EXPECT_EQ(cellsOf(p->blasts), cellsOf({c.cross})) << "it goes off";
        EXPECT_EQ(cellsOf(p->crossed), cellsOf({c.cross})) << "and is a cross cell again";
        EXPECT_TRUE(board.isCross(c.cross.row, c.cross.col));
        EXPECT_FALSE(board.fits(*catalogue.getTiles(0, 0), c.cross.row, c.cross.col))
            << "it blocks a piece";
        int score = c.points;
        // The clear left row 3 and column 5 empty but for the cross, so this cell at (3, 0) is all
        // that the blast can hit. Index 0 is valid again because the list closed up when the plus
        // was placed. The score goes 350, 360 and, after the blast, 1370.
        if (c.singleBefore) {
            ASSERT_TRUE(board.placeGem(0, c.singleBefore->row, c.singleBefore->col).has_value());
            score += 10;
        }
        EXPECT_EQ(board.score(), score);

        // The caller runs the blast, from the cell named in blasts, and pieces may be placed in
        // between. As that cell is a cross again by now, the blast must not count it, chain to it
        // or empty it.
        std::optional<Blast> blast = board.crossCrush(c.cross.row, c.cross.col);
        ASSERT_TRUE(blast.has_value());
        EXPECT_EQ(blast->directionCount(), c.directions);
        EXPECT_EQ(blast->crushed, c.crushed);
        EXPECT_TRUE(blast->chained.empty()) << "its own cell is not met again";
        EXPECT_EQ(blast->points, c.blastPoints);
        EXPECT_EQ(board.score(), score + c.blastPoints);
        EXPECT_TRUE(board.isCross(c.cross.row, c.cross.col)) << "the blast leaves it standing";
        EXPECT_EQ(textOf(board), textOf(c.after));
    }
}

TEST_F(GemClearTest, CrossCellBlocksAPieceAndFillsItsLine) {
    const Grid grid = with(emptyGrid(), {{4, 4}}, 'x');
    start(grid, {PieceId{0, 0}, PieceId{2, 0}, PieceId{0, 0}}, 0);
    // A refused placement returns no value and must change neither the cells nor the waiting
    // pieces, which the last two checks of this half confirm.
    EXPECT_FALSE(board.placeGem(0, 4, 4).has_value());
    EXPECT_FALSE(board.placeGem(1, 4, 2).has_value()) << "three in a row over (4, 4)";
    // From column 5 the same shape covers (4, 5) to (4, 7), right beside the cross, so only the
    // overlap was in its way.
    EXPECT_TRUE(board.fits(*catalogue.getTiles(2, 0), 4, 5));
    EXPECT_EQ(textOf(board), textOf(grid));
    EXPECT_EQ(describe(board.pieces()), "(0,0)(2,0)(0,0)");

    // A row of cross cells but one is full once that one is filled.
    Grid crossRow = emptyGrid();
    crossRow[6] = "xxxxxxxxx.";
    start(crossRow, {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}}, 0);
    std::optional<GemPlacement> p = board.placeGem(0, 6, 9);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->lineCount, 1);
    // All nine crosses lie on the cleared row, so each is named for a blast. None is kept, since
    // no column clears along with the row.
    EXPECT_EQ(p->blasts.size(), 9u);
    EXPECT_EQ(textOf(board), textOf(emptyGrid()));
}

TEST_F(GemClearTest, PlacingThroughTheSquareBoardKeepsTheGemResult) {
    start(rowThreeColumnFive({{3, 5}}), {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}}, 0);
    // The call goes through the base type, yet the gem rules must still apply. The crosses and
    // blasts are then read from lastClear, and this has to happen before another placement
    // overwrites them.
    SquareBoard& square = board;
    std::optional<Placement> p = square.place(0, 3, 5);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->points, 310);
    EXPECT_EQ(cellsOf(board.lastClear().crossed), (std::vector<std::pair<int, int>>{{3, 5}}));
    EXPECT_TRUE(board.lastClear().blasts.empty());

    // The next placement's result replaces it.
    ASSERT_TRUE(square.place(0, 0, 0).has_value());
    EXPECT_TRUE(board.lastClear().crossed.empty());
}

}  // namespace
