// The blast of a cross cell: the four directions from it, what it empties at which step, the
// blasts it sets off in turn and its points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/gem/GemBoardFixture.h"

namespace {

using namespace gemtest;

// Each start() call lays down a grid, three pieces and a score, so the cases looped over in one
// test do not affect one another.
class GemBlastTest : public GemBoardFixture {};

// The switch has no default, which lets a compiler warn when a direction is added; the last return
// covers a value outside the enumeration.
const char* nameOf(BlastWay way) {
    switch (way) {
        case BlastWay::Up:
            return "up";
        case BlastWay::Down:
            return "down";
        case BlastWay::Right:
            return "right";
        case BlastWay::Left:
            return "left";
    }
    return "?";
}

// Only cells that held something appear in hit, in walking order. The step is the distance from
// the centre, starting at 1, and a cross cell has the value 100.
struct Expected {
    BlastWay way;
    int m;                                            // cells in the direction
    std::pair<int, int> first, last;                  // nearest cell and the one on the edge
    std::vector<std::tuple<int, int, int, int>> hit;  // row, col, step, value held
};

// Directions are listed as up, down, right, left, leaving out those with no cells because the
// centre lies on an edge. Crosses met go into chained and are not part of crushed.
struct BlastCase {
    const char* what;
    Grid grid;
    BoardCell at;
    std::vector<Expected> directions;
    int crushed;
    std::vector<std::pair<int, int>> chained;
    int points;
    Grid after;
};

TEST_F(GemBlastTest, BlastEmptiesItsDirectionsAndScoresCellsAndDirections) {
    // (0, 0): seven ordinary cells on column 0 and row 0; (1, 1), the cross at (5, 5) and (9, 9)
    // lie off both.
    Grid corner = emptyGrid();
    // A digit is the value the cell holds, '#' stands for 3, 'x' for a cross and '.' for an empty
    // cell.
    corner[0] = ".2..#....8";
    corner[2][0] = '5';
    corner[3][0] = '#';
    corner[7][0] = '1';
    corner[9][0] = '4';
    corner = with(corner, {{1, 1}}, '6');
    corner = with(corner, {{5, 5}}, 'x');
    corner = with(corner, {{9, 9}});
    Grid cornerAfter = with(with(with(emptyGrid(), {{1, 1}}, '6'), {{5, 5}}, 'x'), {{9, 9}});

    // (4, 6): five cells on its row and column, two beside it diagonally.
    Grid middle = with(emptyGrid(), {{1, 6}, {4, 0}});
    middle[9][6] = '2';
    middle[4][8] = '7';
    middle[4][5] = '1';
    middle = with(middle, {{3, 5}, {5, 7}}, '4');
    const Grid middleAfter = with(emptyGrid(), {{3, 5}, {5, 7}}, '4');

    // (0, 0) and (9, 5) sit at the far ends of their directions, so a walk that stopped one cell
    // short of the edge would miss them.
    Grid topEdge = with(emptyGrid(), {{0, 0}, {9, 5}, {1, 4}});
    const Grid topEdgeAfter = with(emptyGrid(), {{1, 4}});

    // Cross cells met go off in turn; the walk goes on past them.
    Grid chain = with(emptyGrid(), {{0, 6}, {4, 8}}, 'x');
    // (4, 9) lies right behind the cross at (4, 8), so it is emptied only if the walk does not
    // stop there.
    chain = with(chain, {{4, 9}}, '3');

    // Points are 10 per ordinary cell plus 300, 600 or 1000 for two, three or four directions. The
    // first corner gives 70 + 300 = 370; the last case gives 10 + 1000 = 1010, its two crosses
    // adding nothing.
    const BlastCase cases[] = {
        {"corner (0, 0): down and right",
         corner,
         {0, 0},
         {{BlastWay::Down,
           9,
           {1, 0},
           {9, 0},
           {{2, 0, 2, 5}, {3, 0, 3, 3}, {7, 0, 7, 1}, {9, 0, 9, 4}}},
          {BlastWay::Right, 9, {0, 1}, {0, 9}, {{0, 1, 1, 2}, {0, 4, 4, 3}, {0, 9, 9, 8}}}},
         7,
         {},
         370,
         cornerAfter},
        {"(4, 6): all four",
         middle,
         {4, 6},
         {{BlastWay::Up, 4, {3, 6}, {0, 6}, {{1, 6, 3, 3}}},
          {BlastWay::Down, 5, {5, 6}, {9, 6}, {{9, 6, 5, 2}}},
          {BlastWay::Right, 3, {4, 7}, {4, 9}, {{4, 8, 2, 7}}},
          {BlastWay::Left, 6, {4, 5}, {4, 0}, {{4, 5, 1, 1}, {4, 0, 6, 3}}}},
         5,
         {},
         1050,
         middleAfter},
        {"corner (9, 9) on an empty board: up and left, nothing met",
         emptyGrid(),
         {9, 9},
         {{BlastWay::Up, 9, {8, 9}, {0, 9}, {}}, {BlastWay::Left, 9, {9, 8}, {9, 0}, {}}},
         0,
         {},
         300,
         emptyGrid()},
        {"top edge (0, 5): down, right and left",
         topEdge,
         {0, 5},
         {{BlastWay::Down, 9, {1, 5}, {9, 5}, {{9, 5, 9, 3}}},
          {BlastWay::Right, 4, {0, 6}, {0, 9}, {}},
          {BlastWay::Left, 5, {0, 4}, {0, 0}, {{0, 0, 5, 3}}}},
         2,
         {},
         620,
         topEdgeAfter},
        {"right edge (5, 9), empty: up, down and left",
         emptyGrid(),
         {5, 9},
         {{BlastWay::Up, 5, {4, 9}, {0, 9}, {}},
          {BlastWay::Down, 4, {6, 9}, {9, 9}, {}},
          {BlastWay::Left, 9, {5, 8}, {5, 0}, {}}},
         0,
         {},
         600,
         emptyGrid()},
        {"two cross cells met, up first",
         chain,
         {4, 6},
         {{BlastWay::Up, 4, {3, 6}, {0, 6}, {{0, 6, 4, 100}}},
          {BlastWay::Down, 5, {5, 6}, {9, 6}, {}},
          {BlastWay::Right, 3, {4, 7}, {4, 9}, {{4, 8, 2, 100}, {4, 9, 3, 3}}},
          {BlastWay::Left, 6, {4, 5}, {4, 0}, {}}},
         1,
         {{0, 6}, {4, 8}},
         1010,
         emptyGrid()},
    };
    for (const BlastCase& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}}, 500);
        // The centre is empty in each of these grids: crossCrush does not ask for a cross there,
        // because by the time a blast runs, the line or blast that set it off has already emptied
        // the cell.
        std::optional<Blast> blast = board.crossCrush(c.at.row, c.at.col);
        ASSERT_TRUE(blast.has_value());
        EXPECT_EQ(blast->at, c.at);
        // The counts are asserted first because the loop indexes both lists together and then
        // reads the front and back cells.
        ASSERT_EQ(blast->directionCount(), static_cast<int>(c.directions.size()));
        for (std::size_t d = 0; d < c.directions.size(); ++d) {
            const Expected& want = c.directions[d];
            const BlastDirection& got = blast->directions[d];
            SCOPED_TRACE(nameOf(want.way));
            // Compared as text, so a failure prints the direction's name and the result does not
            // depend on pointer equality.
            EXPECT_EQ(nameOf(got.way), std::string(nameOf(want.way)));
            ASSERT_EQ(static_cast<int>(got.cells.size()), want.m);
            EXPECT_EQ(cellsOf(got.cells).front(), want.first);
            EXPECT_EQ(cellsOf(got.cells).back(), want.last);
            // With the count and both ends fixed, steps of one cell leave only the straight line
            // between them.
            for (std::size_t k = 1; k < got.cells.size(); ++k) {
                const int apart = std::abs(got.cells[k].row - got.cells[k - 1].row) +
                                  std::abs(got.cells[k].col - got.cells[k - 1].col);
                EXPECT_EQ(apart, 1) << "cells follow one another outward";
            }
            std::vector<std::tuple<int, int, int, int>> hit;
            for (const BlastStep& s : got.emptied)
                hit.emplace_back(s.cell.row, s.cell.col, s.step, s.value);
            EXPECT_EQ(hit, want.hit);
        }
        EXPECT_EQ(blast->crushed, c.crushed);
        EXPECT_EQ(cellsOf(blast->chained), c.chained);
        EXPECT_EQ(blast->points, c.points);
        EXPECT_EQ(board.score(), 500 + c.points);
        EXPECT_EQ(board.lineCount(), blast->directionCount());
        EXPECT_EQ(textOf(board), textOf(c.after));
    }
}

// The directions set the base and each crushed cell adds 10: 12 cells in three directions give 120
// + 600 = 720. The last case is the fullest blast, 9 cells of the row and 9 of the column: 180 +
// 1000 = 1180.
TEST_F(GemBlastTest, PointsGrowWithCellsAndDirections) {
    struct Case {
        int crushed, directions, points;
    };
    const Case cases[] = {
        {7, 2, 370}, {0, 2, 300}, {0, 3, 600}, {12, 3, 720}, {0, 4, 1000}, {18, 4, 1180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.crushed) + " cells, " + std::to_string(c.directions));
        EXPECT_EQ(GemBoard::blastPoints(c.crushed, c.directions), c.points);
    }
}

// The expected delay is 0.8 × (step + 1) / (m + 1) seconds: step 1 of 4 gives 0.8 × 2 / 5 = 0.32.
// The outermost cell thus bursts at 0.8 whatever the length, and all directions finish together.
TEST_F(GemBlastTest, CellsBurstOneAfterAnotherAcrossTheirDirection) {
    struct Case {
        int m, step;
        float seconds;
    };
    const Case cases[] = {
        {9, 1, 0.16f}, {9, 2, 0.24f}, {9, 9, 0.8f}, {4, 4, 0.8f}, {4, 1, 0.32f}, {1, 1, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + " cells, step " + std::to_string(c.step));
        BlastDirection d;
        // The delay depends on how many cells there are, not on which, so default cells will do.
        d.cells.assign(c.m, BoardCell{});
        EXPECT_FLOAT_EQ(d.burstDelay(c.step), c.seconds);
    }
}

TEST_F(GemBlastTest, ChainedBlastRunsFromItsCellAndScoresOnItsOwn) {
    // The line through (0, 0) sets it off; its blast meets the cross at (5, 0), whose blast
    // clears row 5.
    Grid g = emptyGrid();
    g[0] = "x########.";
    g[2][0] = '5';
    g[5] = "x......6..";
    // This cross lies on no path taken here and must still be there at the end.
    g[8][8] = 'x';
    start(g, {PieceId{0, 0}, PieceId{2, 1}, PieceId{1, 0}}, 0);
    // The single cell fills the gap at (0, 9) and completes row 0. The placement only reports the
    // cross it cleared; the caller runs the blast with crossCrush.
    std::optional<GemPlacement> p = board.placeGem(0, 0, 9);
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(cellsOf(p->blasts), (std::vector<std::pair<int, int>>{{0, 0}}));
    // 10 for the cell and 100 for the line; the blast has not scored yet.
    EXPECT_EQ(board.score(), 110);

    std::optional<Blast> first = board.crossCrush(0, 0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(cellsOf(first->chained), (std::vector<std::pair<int, int>>{{5, 0}}));
    EXPECT_EQ(first->points, 310) << "(2, 0) counts, the cross at (5, 0) does not";
    EXPECT_EQ(board.score(), 420);
    // The count is replaced, not added to: the placement's one line and these two directions would
    // otherwise make 3.
    EXPECT_EQ(board.lineCount(), 2);

    // A chained blast is also left to the caller. From the left edge it has three directions and
    // meets only (5, 7), so it scores 600 + 10; (2, 0) went with the first blast and is not
    // counted twice.
    std::optional<Blast> second = board.crossCrush(5, 0);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->chained.empty());
    EXPECT_EQ(second->points, 610);
    EXPECT_EQ(board.score(), 1030);
    EXPECT_EQ(board.lineCount(), 3);
    EXPECT_EQ(textOf(board), textOf(with(emptyGrid(), {{8, 8}}, 'x')));
    // Emptied cells take a piece at once.
    EXPECT_TRUE(board.fits(*catalogue.getTiles(4, 0), 5, 1));
}

TEST_F(GemBlastTest, NoBlastOffTheBoardOrOnceTheGameIsOver) {
    const Grid g = with(emptyGrid(), {{0, 3}, {4, 4}});
    struct Case {
        int row, col;
    };
    // One position just past each of the four edges.
    const Case cases[] = {{-1, 0}, {0, -1}, {10, 3}, {3, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        start(g, {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}}, 200);
        EXPECT_FALSE(board.crossCrush(c.row, c.col).has_value());
        EXPECT_EQ(board.score(), 200);
        EXPECT_EQ(textOf(board), textOf(g));
    }

    // On a full board not even a single cell fits, so the check ends the game. (4, 4) is a valid
    // cell, which leaves the finished game as the only reason to refuse the blast.
    start(fullGrid(), {PieceId{0, 0}, PieceId{0, 0}, PieceId{0, 0}}, 200);
    ASSERT_TRUE(board.checkGameOver().over);
    EXPECT_FALSE(board.crossCrush(4, 4).has_value());
    EXPECT_EQ(board.score(), 200) << "the final score stays final";
}

}  // namespace
