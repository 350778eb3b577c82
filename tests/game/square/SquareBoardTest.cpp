// The classic board's rules without a screen: the fit test, placements with their lines and
// points, the game-over verdict, new games and the saved record. The last tests replay games
// recorded on the sprite board the rules came from and compare the saved records byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "boards/Random.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/square/SquareBoard.h"
#include "state/BoardRecord.h"
#include "state/SavedRecords.h"
#include "support/SavedScoreCases.h"
#include "tests/support/BoardText.h"
#include "tests/support/GoldenRecord.h"
#include "tests/support/ScriptedRandom.h"

namespace {

// A board as text, row 0 first: '.' empty, '#' colour 3, a digit that colour.
using Grid = std::array<std::string, 10>;

Grid emptyGrid() {
    Grid g;
    g.fill("..........");
    return g;
}

Grid fullGrid() {
    Grid g;
    g.fill("##########");
    return g;
}

// The grid is taken by value, so the caller's grid stays as it was and one base can serve several
// cases.
Grid with(Grid g, std::initializer_list<BoardCell> cells, char ch = '#') {
    return boardtext::with<10, BoardCell>(g, cells, ch);
}

using boardtext::charOf;
using boardtext::describe;
using boardtext::textOf;
using boardtext::valueOf;

std::vector<std::pair<int, int>> cellsOf(const std::vector<BoardCell>& cells) {
    return boardtext::cellsOf(cells);
}

// Reads the board through cell(), so a comparison with the text of a Grid checks the colours as
// well as which cells are filled.
std::string textOf(const SquareBoard& board) {
    return boardtext::textOfCells(10, 10, [&](int r, int c) { return charOf(board.cell(r, c)); });
}

// A saved classic game written straight into the record's slots: cell (r, c) at 10 r + c, the
// score at 181, the pieces' (group, variant) pairs from 183.
MatrixRecord savedGame(const Grid& grid, std::array<PieceId, 3> pieces, int score) {
    // Starting from the initial record leaves the slots that are not set here, such as those of
    // the hexagonal game, at their initial values.
    MatrixRecord r = initialMatrixRecord();
    boardtext::writeGrid(r, grid, 0, 10);
    r[181] = score;
    boardtext::writePieces(r, 183, pieces);
    return r;
}

// BoardRecord works on the record it is given, so what saveTo writes can be read from record
// afterwards. Slots the board skips keep what the caller put there, which the save tests use to
// see what was written.
void saveInto(const SquareBoard& board, MatrixRecord& record) {
    BoardRecord slots(record, kClassicBoardSlots);
    board.saveTo(slots);
}

// Most tests put a position on the board with start(), script the numbers the next draws will
// take, make one move and then look at the board. An ordinary replacement draw takes three
// numbers: f in thousandths, which scales the score, then one for the group and one for the
// variant. A test that places a piece therefore has to script its numbers first.
class SquareBoardTest : public ::testing::Test {
protected:
    // The shapes must be built before a piece is loaded or drawn; with a catalogue that was not
    // initialised every draw comes back empty.
    void SetUp() override { catalogue.init(); }

    // The board on a saved game; the pieces must name shapes, so nothing is drawn.
    void start(const Grid& grid, std::array<PieceId, 3> pieces = {}, int score = 0) {
        // The record is a member, so a test can go on to change single slots of it and load it
        // again.
        record = savedGame(grid, pieces, score);
        BoardRecord slots(record, kClassicBoardSlots);
        // loadFrom answers how many saved pairs named no shape and were replaced by random pieces.
        // Zero means the test really has the pieces it asked for. A failed ASSERT leaves only this
        // helper, and the test itself runs on.
        ASSERT_EQ(board.loadFrom(slots), 0);
    }

    const SquarePendingTile& shape(PieceId id) const {
        // The fallback is static because the method returns a reference, which must outlive the
        // call. An unknown id is reported as a failure, and the test goes on with an empty tile
        // instead of following a null pointer.
        static const SquarePendingTile kNone;
        const SquarePendingTile* tile = catalogue.getTiles(id.group, id.variant);
        EXPECT_NE(tile, nullptr) << id.group << "," << id.variant;
        return tile != nullptr ? *tile : kNone;
    }

    BriselPuzzlePendingTileManager catalogue;
    ScriptedRandom random;
    // Members are built in the order they are declared, so the catalogue and the random source
    // have to stay above the board that is constructed from them. The board goes on using these
    // same objects: scripting random later changes what it draws.
    SquareBoard board{catalogue, random};
    MatrixRecord record = initialMatrixRecord();
};

// --- The fit test ---

TEST_F(SquareBoardTest, ShapeFitsOnlyWithEveryCellOnTheBoard) {
    struct Case {
        const char* what;
        PieceId shape;
        int row, col;
        bool fits;
    };
    // The row and column say where the shape's first cell in row order goes, not the corner of its
    // bounding box. The large corner (7, 2) has its first cell at the top right and two cells to
    // the left in its bottom row, so at (0, 1) it would need column -1 in row 2, and at (0, 2) it
    // just fits. The plus likewise needs one free column to the left of its first cell.
    const Case cases[] = {
        {"five in a row ending on the last column", {4, 0}, 0, 5, true},
        {"five in a row one column further", {4, 0}, 0, 6, false},
        {"five in a row on the bottom row", {4, 0}, 9, 5, true},
        {"five in a column ending on the last row", {4, 1}, 5, 0, true},
        {"five in a column one row further", {4, 1}, 6, 0, false},
        {"five in a column on the last column", {4, 1}, 5, 9, true},
        {"large corner reaching left of its first cell, off the board", {7, 2}, 0, 1, false},
        {"large corner reaching left of its first cell, on the board", {7, 2}, 0, 2, true},
        {"large corner ending on the last row", {7, 2}, 7, 2, true},
        {"large corner one row further", {7, 2}, 8, 2, false},
        {"large corner reaching right, on the board", {7, 0}, 0, 7, true},
        {"large corner reaching right, off the board", {7, 0}, 0, 8, false},
        {"plus with its left arm on column 0", {11, 0}, 0, 1, true},
        {"plus with its left arm off the board", {11, 0}, 0, 0, false},
        {"single cell in the last corner", {0, 0}, 9, 9, true},
        {"single cell below the board", {0, 0}, 10, 0, false},
        {"single cell right of the board", {0, 0}, 0, 10, false},
        {"single cell above the board", {0, 0}, -1, 0, false},
        {"single cell left of the board", {0, 0}, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The board is still empty here, so the edges alone decide the answer.
        EXPECT_EQ(board.fits(shape(c.shape), c.row, c.col), c.fits);
    }
}

TEST_F(SquareBoardTest, CoverListsTheCellsRowByRowFromTheFirstCell) {
    struct Case {
        PieceId shape;
        int row, col;
        std::vector<std::pair<int, int>> cells;
    };
    // The plus on (3, 4) shows the order: its top cell comes first, then the middle row from (4,
    // 3) to (4, 5), then the bottom cell. The second cell lies to the left of the first, so the
    // list is not sorted by column.
    const Case cases[] = {
        {{7, 2}, 0, 2, {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
        {{11, 0}, 3, 4, {{3, 4}, {4, 3}, {4, 4}, {4, 5}, {5, 4}}},
        {{4, 0}, 9, 5, {{9, 5}, {9, 6}, {9, 7}, {9, 8}, {9, 9}}},
        {{8, 0}, 7, 7, {{7, 7}, {7, 8}, {7, 9}, {8, 7}, {8, 8}, {8, 9}, {9, 7}, {9, 8}, {9, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe({c.shape}));
        std::optional<std::vector<BoardCell>> cover = board.cover(shape(c.shape), c.row, c.col);
        // The cells are read through the optional on the next line, so a cover that came back
        // empty must end the test here.
        ASSERT_TRUE(cover.has_value());
        EXPECT_EQ(cellsOf(*cover), c.cells);
    }
}

TEST_F(SquareBoardTest, FilledCellsBlockOnlyTheCellsTheShapeCovers) {
    // The large corner (7, 2) on (3, 5) covers (3, 5), (4, 5), (5, 3), (5, 4) and (5, 5).
    struct Case {
        const char* what;
        Grid grid;
        PieceId shape;
        int row, col;
        bool fits;
    };
    // The fourth case guards against testing the shape's 3 × 3 box instead of its cells: (3, 3),
    // (3, 4), (4, 3) and (4, 4) are filled inside the box, yet the corner covers none of them and
    // must still fit.
    const Case cases[] = {
        {"filled under the first cell", with(emptyGrid(), {{3, 5}}), {7, 2}, 3, 5, false},
        {"filled under a later cell", with(emptyGrid(), {{5, 3}}), {7, 2}, 3, 5, false},
        {"filled under the last cell", with(emptyGrid(), {{5, 5}}), {7, 2}, 3, 5, false},
        {"filled in the shape's gaps and all around it",
         with(emptyGrid(),
              {{3, 3}, {3, 4}, {4, 3}, {4, 4}, {2, 5}, {6, 5}, {4, 6}, {5, 6}, {5, 2}}),
         {7, 2},
         3,
         5,
         true},
        {"single cell on a filled cell", with(emptyGrid(), {{4, 4}}), {0, 0}, 4, 4, false},
        {"single cell beside a filled cell", with(emptyGrid(), {{4, 4}}), {0, 0}, 4, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {});
        EXPECT_EQ(board.fits(shape(c.shape), c.row, c.col), c.fits);
    }
}

TEST_F(SquareBoardTest, FullBoardTakesNoShapeAndEmptyBoardTakesEveryShape) {
    // Without this check an empty catalogue would let both loops below pass without testing a
    // single shape.
    ASSERT_EQ(catalogue.groupCount(), 12);
    start(fullGrid(), {});
    for (int g = 0; g < catalogue.groupCount(); ++g) {
        for (int v = 0; v < catalogue.variantCount(g); ++v) {
            SCOPED_TRACE(describe({{g, v}}));
            // fitsAnywhere and whereFits are asked the same question in both halves of the test,
            // so the two answers cannot drift apart.
            EXPECT_FALSE(board.fitsAnywhere(shape({g, v})));
            EXPECT_FALSE(board.whereFits(shape({g, v})).has_value());
        }
    }
    start(emptyGrid(), {});
    for (int g = 0; g < catalogue.groupCount(); ++g) {
        for (int v = 0; v < catalogue.variantCount(g); ++v) {
            SCOPED_TRACE(describe({{g, v}}));
            EXPECT_TRUE(board.fitsAnywhere(shape({g, v})));
            std::optional<BoardCell> at = board.whereFits(shape({g, v}));
            ASSERT_TRUE(at.has_value());
            // On an empty board every shape of the catalogue finds room with its first cell in row
            // 0, and a search that goes row by row must stop there. The column differs, as some
            // shapes reach to the left of their first cell.
            EXPECT_EQ(at->row, 0);
        }
    }
    // The first fit in row order leaves room for the cells left of the first cell.
    EXPECT_EQ(board.whereFits(shape({7, 2})), (BoardCell{0, 2}));
    // At (0, 0) the left arm of the plus would lie on column -1, so column 1 is the first that
    // works.
    EXPECT_EQ(board.whereFits(shape({11, 0})), (BoardCell{0, 1}));
    EXPECT_EQ(board.whereFits(shape({4, 0})), (BoardCell{0, 0}));
}

TEST_F(SquareBoardTest, WhereFitsAnswersTheFirstCellInRowOrder) {
    // Each board has two places for the shape: the first row wins over the first column.
    Grid twoCells = fullGrid();
    // A search by rows meets (0, 9) first, a search by columns would meet (5, 0), so the two
    // orders give different answers.
    twoCells[0][9] = twoCells[5][0] = '.';
    Grid twoSquares = fullGrid();
    // The same trap for a shape of several cells: the square at (3, 8) lies in the higher rows,
    // the one at (6, 0) in the lower columns.
    for (BoardCell c : {BoardCell{3, 8}, {3, 9}, {4, 8}, {4, 9}, {6, 0}, {6, 1}, {7, 0}, {7, 1}})
        twoSquares[c.row][c.col] = '.';
    struct Case {
        const char* what;
        Grid grid;
        PieceId shape;
        BoardCell at;
    };
    const Case cases[] = {
        {"single cell", twoCells, {0, 0}, {0, 9}},
        {"2 × 2 square", twoSquares, {6, 0}, {3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {});
        EXPECT_EQ(board.whereFits(shape(c.shape)), c.at);
    }
}

TEST_F(SquareBoardTest, SingleGapInTheBottomRowTakesOnlyWhatFitsInIt) {
    Grid g = fullGrid();
    // Only columns 3 to 7 of the last row are free. A shape that is taller than one row cannot
    // fit, and a flat one can be at most five cells long.
    g[9] = "###.....##";
    start(g, {});
    struct Case {
        PieceId shape;
        std::optional<BoardCell> at;
    };
    const Case cases[] = {
        {{4, 0}, BoardCell{9, 3}},  // five in a row fills it exactly
        {{3, 1}, BoardCell{9, 3}},  // four in a row: its left end first
        {{2, 0}, BoardCell{9, 3}}, {{0, 0}, BoardCell{9, 3}}, {{4, 1}, std::nullopt},
        {{1, 1}, std::nullopt},    {{6, 0}, std::nullopt},    {{7, 0}, std::nullopt},
        {{11, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe({c.shape}));
        EXPECT_EQ(board.whereFits(shape(c.shape)), c.at);
    }
    // Four in a row has two places in the gap of five, columns 3 to 6 and 4 to 7. One step further
    // it would cover column 8, which is filled. Five in a row has a single place, since from
    // column 2 it would start on a filled cell.
    EXPECT_TRUE(board.fits(shape({3, 1}), 9, 4));
    EXPECT_FALSE(board.fits(shape({3, 1}), 9, 5));
    EXPECT_FALSE(board.fits(shape({4, 0}), 9, 2));
}

// --- Placements ---

TEST_F(SquareBoardTest, PlacementFillsTheCoveredCellsWithTheColourOfItsGroup) {
    struct Case {
        int group, colour, cells;
    };
    // There are nine colours for twelve groups: groups 0 to 8 use their own number, and 9, 10 and
    // 11 share 6, 7 and 8. The saved record holds colours, so a change to this table changes what
    // is written for a game in progress.
    const Case cases[] = {
        {0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 5},  {5, 5, 3},
        {6, 6, 4}, {7, 7, 5}, {8, 8, 9}, {9, 6, 4}, {10, 7, 5}, {11, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group));
        start(emptyGrid(), {PieceId{c.group, 0}, PieceId{0, 0}, PieceId{0, 0}});
        // Placing a piece draws its replacement in the same call, so three numbers must be ready
        // although this test does not look at the new piece.
        random.script({0, 0, 0});
        std::optional<Placement> p = board.place(0, 4, 4);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->shape, (PieceId{c.group, 0}));
        EXPECT_EQ(p->anchor, (BoardCell{4, 4}));
        EXPECT_EQ(p->cellCount(), c.cells);
        EXPECT_EQ(p->filled.front(), (BoardCell{4, 4})) << "the first cell lies on the anchor";
        // Counting over the whole board catches a cell filled outside the shape, which a look at
        // the listed cells alone would miss.
        int filled = 0;
        for (int r = 0; r < 10; ++r) {
            for (int col = 0; col < 10; ++col) filled += board.isFilled(r, col) ? 1 : 0;
        }
        EXPECT_EQ(filled, c.cells);
        for (BoardCell cell : p->filled) EXPECT_EQ(board.cell(cell.row, cell.col), c.colour);
        EXPECT_EQ(SquareBoard::colourOfGroup(c.group), c.colour);
        // With no line completed a placement earns ten points a cell, so the 3 × 3 square of group
        // 8 gives 90.
        EXPECT_EQ(p->points, 10 * c.cells);
        EXPECT_EQ(board.score(), 10 * c.cells);
    }
}

TEST_F(SquareBoardTest, PlacedPieceLeavesTheListAndOneReplacementJoinsTheEnd) {
    // The three waiting pieces and the drawn one are all different, so the text of the list shows
    // both which piece left and where the new one went.
    const PieceId a{0, 0}, b{1, 0}, c{2, 0}, drawn{5, 1};
    // The pieces behind the placed one move up and the new piece takes the last position. Placing
    // piece 0 of (a, b, c) gives (b, c, drawn), so an index kept from before a placement may then
    // mean another piece.
    const std::vector<PieceId> after[] = {{b, c, drawn}, {a, c, drawn}, {a, b, drawn}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("piece " + std::to_string(k));
        start(emptyGrid(), {a, b, c});
        random.script({0, 5, 1});  // f = 0, group 5, variant 1
        std::optional<Placement> p = board.place(k, 4, 4);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->piece, k);
        // The placement reports the shape that was at index k before the call. By now the list has
        // shifted, so it can't be looked up there.
        EXPECT_EQ(p->shape, (std::array<PieceId, 3>{a, b, c}[k]));
        EXPECT_EQ(describe(p->drawn), describe({drawn}));
        EXPECT_EQ(describe(board.pieces()), describe(after[k]));
        // One placement draws one piece: f, group and variant, and nothing more.
        EXPECT_EQ(random.taken(), 3);
    }
}

// A full line in the check's order: a row or a column.
struct Line {
    char kind;  // 'r' or 'c'
    int index;
};

// The cells a clear lists for these lines: line by line along the line, each cell once.
std::vector<std::tuple<int, int, int>> clearedFor(const std::vector<Line>& lines) {
    std::vector<std::tuple<int, int, int>> cells;
    for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
        for (int k = 0; k < 10; ++k) {
            int r = lines[n].kind == 'r' ? lines[n].index : k;
            int c = lines[n].kind == 'r' ? k : lines[n].index;
            bool listed = false;
            // A plain search is enough here, since even six lines list only 51 cells.
            for (auto [lr, lc, ln] : cells) listed = listed || (lr == r && lc == c);
            if (!listed) cells.emplace_back(r, c, n);
        }
    }
    return cells;
}

TEST_F(SquareBoardTest, FullLinesClearRowsFirstEachCellOnceAndScore) {
    Grid corner = emptyGrid();
    // Column 0 lacks only its last cell and row 9 only its first, and both are (9, 0). One single
    // cell therefore completes two lines, which works only if the full lines are found before any
    // cell is cleared.
    for (int r = 0; r < 9; ++r) corner[r][0] = '#';
    corner[9] = ".#########";

    Grid twoRows = emptyGrid();
    // Rows 3 and 7 both lack column 4, so five in a column from (3, 4) completes both with its end
    // cells. Its three middle cells stay behind in colour 4, which shows that a clear removes
    // lines and not the placed piece.
    twoRows[3] = twoRows[7] = "####.#####";
    twoRows[8] = "#########.";  // one short: stays
    Grid twoRowsAfter = emptyGrid();
    twoRowsAfter[4] = twoRowsAfter[5] = twoRowsAfter[6] = "....4.....";
    twoRowsAfter[8] = "#########.";

    Grid twoColumns = emptyGrid();
    // The same idea turned sideways: five in a row on row 0 completes columns 2 and 6 with its
    // ends and leaves its three middle cells.
    for (int r = 1; r < 10; ++r) twoColumns[r][2] = twoColumns[r][6] = '#';
    Grid twoColumnsAfter = emptyGrid();
    twoColumnsAfter[0] = "...444....";

    Grid threeRows = emptyGrid();
    // The 3 × 3 square at (0, 0) fills the missing columns 0 to 2 of these three rows.
    threeRows[0] = threeRows[1] = threeRows[2] = "...#######";
    Grid sixLines = threeRows;
    // Columns 0 to 2 now lack only rows 0 to 2 as well, so the same square completes three rows
    // and three columns. They share nine cells, so 30 + 30 - 9 = 51 cells are cleared.
    for (int r = 3; r < 10; ++r) sixLines[r] = "###.......";

    Grid oneRow = emptyGrid();
    oneRow[9] = ".#########";

    struct Case {
        const char* what;
        Grid grid;
        PieceId piece;
        int row, col;
        std::vector<Line> lines;
        int points;
        Grid after;
    };
    // The points are ten a cell plus a bonus that grows with the number of lines cleared at once:
    // 100 for one, 300 for two, 600 for three and 2100 for six, which is 100 × n (n + 1) / 2.
    // Three rows by the 3 × 3 square give 90 + 600 = 690, and all six lines give 90 + 2100 = 2190.
    const Case cases[] = {
        {"no line", emptyGrid(), {0, 0}, 4, 4, {}, 10, with(emptyGrid(), {{4, 4}}, '0')},
        {"one row", oneRow, {0, 0}, 9, 0, {{'r', 9}}, 110, emptyGrid()},
        {"row 9 and column 0 share their corner",
         corner,
         {0, 0},
         9,
         0,
         {{'r', 9}, {'c', 0}},
         310,
         emptyGrid()},
        {"two rows, top first", twoRows, {4, 1}, 3, 4, {{'r', 3}, {'r', 7}}, 350, twoRowsAfter},
        {"two columns, left first",
         twoColumns,
         {4, 0},
         0,
         2,
         {{'c', 2}, {'c', 6}},
         350,
         twoColumnsAfter},
        {"three rows", threeRows, {8, 0}, 0, 0, {{'r', 0}, {'r', 1}, {'r', 2}}, 690, emptyGrid()},
        {"three rows and three columns",
         sixLines,
         {8, 0},
         0,
         0,
         {{'r', 0}, {'r', 1}, {'r', 2}, {'c', 0}, {'c', 1}, {'c', 2}},
         2190,
         emptyGrid()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at 1000 shows that the points are added to the score and do not replace it.
        start(c.grid, {c.piece, PieceId{0, 0}, PieceId{0, 0}}, 1000);
        random.script({0, 0, 0});
        std::optional<Placement> p = board.place(0, c.row, c.col);
        ASSERT_TRUE(p.has_value());
        const int lines = static_cast<int>(c.lines.size());
        EXPECT_EQ(p->lineCount, lines);
        EXPECT_EQ(board.lineCount(), lines);
        std::vector<std::tuple<int, int, int>> cleared;
        // Tuples can be compared with the expected list in one step, so the order of the cells and
        // the line each belongs to are checked along with the cells.
        for (const ClearedCell& x : p->cleared)
            cleared.emplace_back(x.cell.row, x.cell.col, x.line);
        EXPECT_EQ(cleared, clearedFor(c.lines));
        EXPECT_EQ(p->points, c.points);
        EXPECT_EQ(board.score(), 1000 + c.points);
        // The text holds every cell, so this also finds a cell that was cleared without lying on a
        // full line.
        EXPECT_EQ(textOf(board), textOf(c.after));
    }
}

TEST_F(SquareBoardTest, PlacementThatDoesNotFitChangesNothing) {
    // The cell at (9, 9) is there for five in a row from (9, 5): its first four cells are free and
    // only the last one is blocked. A placement that filled cells while still checking would leave
    // those four behind.
    const Grid grid = with(emptyGrid(), {{4, 4}, {9, 9}});
    struct Case {
        const char* what;
        int piece, row, col;
    };
    const Case cases[] = {
        {"on a filled cell", 0, 4, 4},    {"a later cell on a filled cell", 1, 9, 5},
        {"past the right edge", 1, 0, 6}, {"past the bottom edge", 2, 8, 0},
        {"no such piece", 3, 0, 0},       {"negative piece", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position is loaded again for each case, so a case that wrongly changed the board
        // does not spoil the next one.
        start(grid, {PieceId{0, 0}, PieceId{4, 0}, PieceId{8, 0}}, 70);
        random.script({});
        EXPECT_FALSE(board.place(c.piece, c.row, c.col).has_value());
        EXPECT_EQ(textOf(board), textOf(grid));
        EXPECT_EQ(describe(board.pieces()), "(0,0)(4,0)(8,0)");
        EXPECT_EQ(board.score(), 70);
        // A refused move must not use up random numbers either, or the pieces drawn after it would
        // differ from those of the same game without it.
        EXPECT_EQ(random.taken(), 0);
    }
}

TEST_F(SquareBoardTest, ReplacementIsDrawnWithTheScoreBeforeThePlacementsPoints) {
    // f = 999 / 1000 scales the score by 0.999. Below 2500 the group is 8 % 8 = 0 (the single
    // cell); from 2500 on it is 8 % 9 = 8 (the 3 × 3 square). Both take three numbers.
    Grid oneRow = emptyGrid();
    oneRow[9] = ".#########";
    struct Case {
        const char* what;
        Grid grid;
        int score;
        int row, col;
        int points;
        PieceId drawn;
    };
    // The first case is 2500 × 0.999 = 2497.5, below the limit, where the new score of 2510 would
    // give 2507.49, above it. The second does the same with the points of a line. The third starts
    // at 2510, so the same three numbers now draw group 8, which shows that the first two cases
    // can tell the difference.
    const Case cases[] = {
        {"2500 before, 2510 after", emptyGrid(), 2500, 4, 4, 10, {0, 0}},
        {"2400 before, a line makes 2510", oneRow, 2400, 9, 0, 110, {0, 0}},
        {"2510 before", emptyGrid(), 2510, 4, 4, 10, {8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}}, c.score);
        random.script({999, 8, 0});
        std::optional<Placement> p = board.place(0, c.row, c.col);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->points, c.points);
        EXPECT_EQ(describe(p->drawn), describe({c.drawn}));
        EXPECT_EQ(describe(board.pieces()), describe({{0, 0}, {0, 0}, c.drawn}));
        EXPECT_EQ(random.taken(), 3);
    }
}

// --- The game-over verdict ---

TEST_F(SquareBoardTest, GameIsOverOnlyWhenNoWaitingPieceFits) {
    // One free cell at (5, 5) takes the single cell and nothing larger, so the position of that
    // piece in the list decides which answer is true.
    const Grid oneHole = [] {
        Grid g = fullGrid();
        g[5][5] = '.';
        return g;
    }();
    struct Case {
        const char* what;
        Grid grid;
        std::array<PieceId, 3> pieces;
        std::vector<bool> fits;
        bool over;
    };
    // The verdict has one answer for each waiting piece, in list order, and goes on after the
    // first that fits: on the empty board all three are true. The game is over only if none is.
    const Case cases[] = {
        {"last piece fits the hole",
         oneHole,
         {{{8, 0}, {4, 0}, {0, 0}}},
         {false, false, true},
         false},
        {"first piece fits the hole",
         oneHole,
         {{{0, 0}, {8, 0}, {4, 0}}},
         {true, false, false},
         false},
        {"none fits the hole", oneHole, {{{8, 0}, {4, 0}, {1, 0}}}, {false, false, false}, true},
        {"full board", fullGrid(), {{{0, 0}, {0, 0}, {0, 0}}}, {false, false, false}, true},
        {"empty board", emptyGrid(), {{{8, 0}, {4, 0}, {4, 1}}}, {true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, c.pieces);
        GameOverVerdict verdict = board.checkGameOver();
        EXPECT_EQ(verdict.pieceFits, c.fits);
        EXPECT_EQ(verdict.over, c.over);
        // checkGameOver also stores its verdict, and gameOver() must then agree with it.
        EXPECT_EQ(board.gameOver(), c.over);
    }
}

TEST_F(SquareBoardTest, EndedGameStaysEndedUntilANewGameBegins) {
    const std::array<PieceId, 3> stuck{{{8, 0}, {4, 0}, {1, 0}}};
    // The same stuck position is loaded twice. The first time the check ends the game, the second
    // time loading has to take that back until the check runs again.
    start(fullGrid(), stuck, 500);
    ASSERT_TRUE(board.checkGameOver().over);
    EXPECT_TRUE(board.gameOver());

    start(fullGrid(), stuck, 500);
    EXPECT_FALSE(board.gameOver()) << "a loaded game has not ended yet";

    ASSERT_TRUE(board.checkGameOver().over);
    // Three pieces at three numbers each. With zeros throughout they are all the single cell, so
    // the placement below needs only one free cell.
    random.script({0, 0, 0, 0, 0, 0, 0, 0, 0});
    board.restart();
    EXPECT_FALSE(board.gameOver());
    random.script({0, 0, 0});
    EXPECT_TRUE(board.place(0, 0, 0).has_value());
}

// --- New games and the saved record ---

TEST_F(SquareBoardTest, RestartEmptiesTheBoardAndDrawsThreePiecesAsForAScoreOfZero) {
    // The cells at (0, 0) and (5, 5) survive the clearing of row 9, so restart() still has
    // something to empty.
    Grid oneRow = with(emptyGrid(), {{0, 0}, {5, 5}});
    oneRow[9] = ".#########";
    start(oneRow, {PieceId{0, 0}, PieceId{8, 0}, PieceId{8, 0}}, 40000);
    // With f = 0 the score is scaled down to 0, so the draw takes its three numbers even at 40000
    // points.
    random.script({0, 0, 0});
    ASSERT_TRUE(board.place(0, 9, 0).has_value());
    // Makes sure there is a line count other than zero, so that the check after restart() means
    // something.
    ASSERT_EQ(board.lineCount(), 1);

    // With f = 0.999 and a score of 0 the group is the number % 8. Had the old score of 40110
    // been used, the draw would have gone through the top band and taken other numbers.
    random.script({999, 7, 2, 999, 4, 1, 999, 11, 0});
    board.restart();
    EXPECT_EQ(describe(board.pieces()), "(7,2)(4,1)(3,0)");
    EXPECT_EQ(random.taken(), 9);
    EXPECT_EQ(textOf(board), textOf(emptyGrid()));
    EXPECT_EQ(board.score(), 0);
    EXPECT_EQ(board.lineCount(), 0);
}

TEST_F(SquareBoardTest, LoadReadsCellsScoreAndPieces) {
    Grid oneRow = emptyGrid();
    // Clears a line before the second load, so the line count of zero expected at the end must
    // come from loadFrom and is not just left over from a new board.
    oneRow[9] = ".#########";
    start(oneRow, {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}});
    random.script({0, 0, 0});
    ASSERT_TRUE(board.place(0, 9, 0).has_value());
    ASSERT_EQ(board.lineCount(), 1);

    Grid g = emptyGrid();
    g[0] = "012345678.";
    g[4] = "....##....";
    // Replaces the record start() had made. The board still holds the earlier game until loadFrom
    // is called below.
    record = savedGame(g, {PieceId{7, 2}, PieceId{11, 0}, PieceId{4, 1}}, 1234);
    record[10 * 6 + 1] = 100;  // a value other boards keep, such as the gem board's cross
    record[10 * 6 + 2] = -7;   // any negative value is an empty cell
    random.script({});
    EXPECT_EQ(board.loadFrom(BoardRecord(record, kClassicBoardSlots)), 0);
    EXPECT_EQ(board.cell(6, 1), 100);
    // Empty cells are brought to one value, -1, whatever negative number was saved.
    EXPECT_EQ(board.cell(6, 2), -1);
    std::string expected = textOf(g);
    // A row takes eleven characters in the text, ten cells and a separator, so cell (6, 1) is at 6
    // × 11 + 1 = 67.
    expected[6 * 11 + 1] = '?';  // how the text shows the 100
    EXPECT_EQ(textOf(board), expected);
    EXPECT_EQ(board.score(), 1234);
    EXPECT_EQ(describe(board.pieces()), "(7,2)(11,0)(4,1)");
    EXPECT_EQ(board.lineCount(), 0);
    // The three saved pairs name shapes, so loading draws nothing and leaves the random source
    // where it was.
    EXPECT_EQ(random.taken(), 0);
}

TEST_F(SquareBoardTest, SavedScoreIsKeptInRangeAndPlacementsStopAtTheCeiling) {
    // A saved score is brought into range; points added stop at the ceiling.
    for (const testing_support::SavedScoreCase& c : testing_support::kSavedScoreCases) {
        SCOPED_TRACE(c.saved);
        start(emptyGrid(), {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}}, c.saved);
        EXPECT_EQ(board.score(), c.loaded);
        // With f = 0 the scaled score is 0 whatever was saved, so three numbers are enough for
        // every case in the table.
        random.script({0, 0, 0});
        std::optional<Placement> placed = board.place(0, 0, 0);
        ASSERT_TRUE(placed.has_value());
        // The placement reports what the move earned, even if the ceiling keeps the board from
        // adding it in full.
        EXPECT_GT(placed->points, 0);
        // The sum is made in 64 bits because a loaded score near the top of int plus the points
        // could overflow before the ceiling is applied.
        EXPECT_EQ(board.score(),
                  std::min<int64_t>(int64_t{c.loaded} + placed->points, kScoreCeiling));
    }
}

TEST_F(SquareBoardTest, SavedPairThatNamesNoShapeGivesARandomPiece) {
    // The draw sees the saved score: 2600 × 0.999 is past 2500, so 8 % 9 gives the 3 × 3 square.
    const PieceId bad[] = {{12, 0}, {7, 4}, {-1, 0}, {0, 1}, {0, -1}, {11, 1}, {100, 100}};
    for (PieceId id : bad) {
        SCOPED_TRACE(describe({id}));
        record = savedGame(emptyGrid(), {PieceId{5, 1}, id, PieceId{6, 0}}, 2600);
        // The score must be read from the record before the missing pieces are drawn. Were it
        // still 0, these numbers would give 8 % 8 = 0, the single cell.
        random.script({999, 8, 0});
        EXPECT_EQ(board.loadFrom(BoardRecord(record, kClassicBoardSlots)), 1);
        // The random piece takes the place of the bad pair, and its neighbours keep their
        // positions.
        EXPECT_EQ(describe(board.pieces()), "(5,1)(8,0)(6,0)");
        EXPECT_EQ(random.taken(), 3);
    }

    record = savedGame(emptyGrid(), {PieceId{12, 0}, PieceId{12, 0}, PieceId{12, 0}}, 0);
    // Each bad pair draws on its own, in list order: (0, 1, 1) gives (1, 1), (0, 2, 0) gives (2,
    // 0) and (0, 3, 1) gives (3, 1).
    random.script({0, 1, 1, 0, 2, 0, 0, 3, 1});
    EXPECT_EQ(board.loadFrom(BoardRecord(record, kClassicBoardSlots)), 3);
    EXPECT_EQ(describe(board.pieces()), "(1,1)(2,0)(3,1)");
}

TEST_F(SquareBoardTest, SaveWritesTheClassicSlotsAndLeavesTheHexagonalOnes) {
    Grid g = emptyGrid();
    g[2] = "..7.......";
    start(g, {PieceId{4, 0}, PieceId{9, 0}, PieceId{2, 1}}, 300);
    random.script({0, 5, 1});
    ASSERT_TRUE(board.place(1, 5, 5).has_value());  // the T: (5, 5), (6, 5), (6, 6), (7, 5)

    MatrixRecord saved;
    // A value the board would not write here marks each slot, so any slot that still holds 555
    // after the save was left alone.
    saved.fill(555);
    saveInto(board, saved);
    for (int i = 0; i < 195; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        if (i < 100) {
            // Cell (2, 2) is slot 22 and keeps its loaded colour 7. The T is of group 9, so its
            // four cells are saved as colour 6. Empty cells are written as -1 and not skipped, or
            // cells of an older game would remain in the record.
            int expected = -1;
            if (i == 22) expected = 7;
            if (i == 55 || i == 65 || i == 66 || i == 75) expected = 6;
            EXPECT_EQ(saved[i], expected);
        } else if (i == 181) {
            // The 300 loaded plus four cells at ten points.
            EXPECT_EQ(saved[i], 340);
        } else if (i >= 183 && i <= 188) {
            // Piece 1 has been placed, so (4, 0) and (2, 1) moved together and the drawn (5, 1)
            // comes last.
            const int pieces[] = {4, 0, 2, 1, 5, 1};
            EXPECT_EQ(saved[i], pieces[i - 183]);
        } else {
            EXPECT_EQ(saved[i], 555);  // 100 to 180, 182, 189 to 194: the hexagonal game
        }
    }
}

TEST_F(SquareBoardTest, ScoreSlotIsWrittenOnlyAboveZero) {
    struct Case {
        int score, before, after;
    };
    // A score of zero or less leaves the old 777 in the slot. Saving a game without points over an
    // older one therefore does not reset the saved score.
    const Case cases[] = {{0, 777, 777}, {-5, 777, 777}, {1, 777, 1}, {50, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        start(emptyGrid(), {}, c.score);
        MatrixRecord saved = initialMatrixRecord();
        saved[181] = c.before;
        saveInto(board, saved);
        EXPECT_EQ(saved[181], c.after);
    }
}

TEST_F(SquareBoardTest, PiecesAreWrittenOnlyWhenThreeWait) {
    BriselPuzzlePendingTileManager noShapes;  // never built: every draw comes back empty
    SquareBoard bare(noShapes, random);
    random.script({0, 0, 0});
    bare.restart();
    ASSERT_TRUE(bare.pieces().empty());

    MatrixRecord saved = initialMatrixRecord();
    for (int i = 183; i <= 188; ++i) saved[i] = 555;
    // Slot 40 is cell (4, 0). Its 3 must be overwritten by the save even though the pieces are
    // skipped.
    saved[40] = 3;
    saveInto(bare, saved);
    for (int i = 183; i <= 188; ++i) EXPECT_EQ(saved[i], 555) << "slot " << i;
    EXPECT_EQ(saved[40], -1) << "the cells are still written";
}

// --- The same games as on the sprite board ---
//
// Recorded on the board as it was before its rules moved here: the classic layer in a headless
// director, pieces dragged with touches, then its saveMatrixData(). Each move is (piece, row,
// col) with the points it scored; the cell was the first, row by row, where that piece fitted,
// except for the saved game's first move, chosen to clear five lines.

struct Move {
    // The piece is an index into the list as it is at that move. Every placement shifts the list,
    // so moves cannot be reordered or left out.
    int piece, row, col, points;
};

using goldenrecord::expectSameRecord;  // slot by slot, then the bytes

void play(SquareBoard& board, const std::vector<Move>& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i));
        const Move& m = moves[i];
        std::optional<Placement> p = board.place(m.piece, m.row, m.col);
        // A refused move ends the replay, but only this function: the caller still compares the
        // records, so one wrong move usually shows up there too.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->points, m.points);
    }
}

// srand(2024), a fresh game, twelve placements with two single-line clears.
constexpr MatrixRecord kFreshGameRecord = goldenrecord::recordOf<MatrixRecord>(
    -1,  // the other cells, classic and hexagonal, empty
    {
        // clang-format off
        {0, {  // classic cells, 10 r + c, rows 0 to 5
            2, 2, 2, 0, 7, 5, 5, -1, -1, -1,
            3, 3, 3, 3, -1, -1, -1, -1, -1, -1,
            3, 2, 7, 7, 7, -1, 4, -1, -1, -1,
            3, -1, -1, -1, -1, -1, 4, -1, -1, -1,
            -1, -1, -1, -1, -1, -1, 4, -1, -1, -1,
            -1, -1, -1, -1, -1, -1, 4, -1, -1, -1}},
        // classic score, hexagonal score, classic pieces, hexagonal pieces
        {181, {610, 0,
               5, 0, 2, 1, 4, 1,
               0, 0, 0, 0, 0, 0}},
        // clang-format on
    });

// srand(77), a saved game: rows 6 to 9 full but for column 5, column 5 full in rows 0 to 5,
// colours (row + col) % 9, score 40000 (every score band), pieces (3, 0), (12, 0) (no such
// shape: a random one), (8, 0). The first move clears five lines at once.
constexpr MatrixRecord kSavedGameRecord = goldenrecord::recordOf<MatrixRecord>(
    -1,  // the other cells, classic and hexagonal, empty
    {
        // clang-format off
        {0, {  // classic cells, 10 r + c, rows 0 to 5
            2, 4, 7, 7, 8, 8, 8, 6, -1, 2,
            2, 4, 7, -1, 8, 8, 8, 6, 6, 2,
            2, 4, 7, 7, 8, 8, 8, 6, -1, 2,
            -1, 4, 8, 8, 8, -1, -1, -1, -1, -1,
            -1, 4, 8, 8, 8, -1, -1, -1, -1, -1,
            -1, -1, 8, 8, 8, -1, -1, -1, -1, -1}},
        // classic score, hexagonal score, classic pieces, hexagonal pieces
        {181, {41920, 0,
               5, 1, 0, 0, 3, 1,
               0, 0, 0, 0, 0, 0}},
        // clang-format on
    });

TEST(SquareBoardRecordTest, FreshGameSavesWhatTheSpriteBoardSaved) {
    BriselPuzzlePendingTileManager catalogue;
    catalogue.init();
    GameRandom random;
    SquareBoard board(catalogue, random);
    // The seed has to be set before restart(), which already draws the first three pieces. One
    // random number more or fewer anywhere in the game changes the pieces that follow, so this
    // replay also guards the number and order of the draws.
    gameRandom().seed(2024);
    board.restart();
    // The points add up to the 610 in the expected record. The two moves that clear a line are the
    // 140, four cells and 100, and the 150, five cells and 100.
    play(board, {{0, 0, 0, 40},
                 {1, 0, 1, 30},
                 {2, 0, 2, 40},
                 {0, 0, 4, 20},
                 {1, 0, 6, 30},
                 {2, 0, 8, 140},
                 {0, 0, 0, 30},
                 {1, 0, 4, 50},
                 {2, 0, 3, 10},
                 {0, 0, 5, 30},
                 {1, 1, 6, 150},
                 {2, 1, 0, 40}});
    MatrixRecord saved = initialMatrixRecord();
    saveInto(board, saved);
    expectSameRecord(saved, kFreshGameRecord);
}

TEST(SquareBoardRecordTest, SavedGameSavesWhatTheSpriteBoardSaved) {
    BriselPuzzlePendingTileManager catalogue;
    catalogue.init();
    GameRandom random;
    SquareBoard board(catalogue, random);
    MatrixRecord record = initialMatrixRecord();
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            // Rows 6 to 9 lack only column 5, and column 5 lacks only those rows. Four in a column
            // at (6, 5) completes four rows and the column: 40 + 100 × 15 = 1540.
            bool filled = r >= 6 ? c != 5 : c == 5;
            record[10 * r + c] = filled ? (r + c) % 9 : -1;
        }
    }
    record[181] = 40000;
    const int pieces[] = {3, 0, 12, 0, 8, 0};
    for (int i = 0; i < 6; ++i) record[183 + i] = pieces[i];

    // Seeded before loading, because loadFrom draws the piece that replaces (12, 0) and the replay
    // depends on that draw.
    gameRandom().seed(77);
    EXPECT_EQ(board.loadFrom(BoardRecord(record, kClassicBoardSlots)), 1);
    // These points sum to 1920, which takes the loaded 40000 to the 41920 in the expected record.
    play(board, {{0, 6, 5, 1540},
                 {0, 0, 0, 30},
                 {2, 0, 1, 50},
                 {1, 0, 2, 50},
                 {0, 0, 4, 90},
                 {2, 0, 7, 40},
                 {1, 0, 9, 30},
                 {0, 3, 2, 90}});
    // Written over the record that was loaded, as when a resumed game is saved again, so cells
    // cleared since then must be set back to -1.
    saveInto(board, record);
    expectSameRecord(record, kSavedGameRecord);
}

TEST(SquareBoardRecordTest, SavedCellValuesComeBackAsTheSpriteBoardKeptThem) {
    // The sprite board read a saved 9, 10 or 11 as the colour of those groups (6, 7, 8), dropped
    // negative values and kept larger ones; resumed and saved at once, it wrote this back.
    BriselPuzzlePendingTileManager catalogue;
    catalogue.init();
    ScriptedRandom random;
    SquareBoard board(catalogue, random);
    MatrixRecord record = initialMatrixRecord();
    // These go into slots 0 to 5, the first six cells of row 0.
    const int stored[] = {9, 10, 11, 12, -7, 100};
    for (int i = 0; i < 6; ++i) record[i] = stored[i];
    // The score is above zero, so the save writes the slot and the comparison covers it.
    record[181] = 5;
    // Copied before loading, so apart from the six cells changed below the save has to give back
    // the record exactly as it was.
    MatrixRecord golden = record;
    // 9, 10 and 11 become 6, 7 and 8, the -7 becomes the usual -1 of an empty cell, and 12 and 100
    // come back unchanged.
    const int resaved[] = {6, 7, 8, 12, -1, 100};
    for (int i = 0; i < 6; ++i) golden[i] = resaved[i];

    EXPECT_EQ(board.loadFrom(BoardRecord(record, kClassicBoardSlots)), 0);
    saveInto(board, record);
    expectSameRecord(record, golden);
}

}  // namespace
