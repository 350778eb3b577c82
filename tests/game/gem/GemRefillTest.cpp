// The gem board's pieces come in threes: none is drawn while another still waits, and the last
// one placed brings three at once, drawn with the score before its points.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/gem/GemBoardFixture.h"

namespace {

using namespace gemtest;

class GemRefillTest : public GemBoardFixture {};

TEST_F(GemRefillTest, OnlyTheLastWaitingPieceBringsThreeNewOnes) {
    const PieceId a{0, 0}, b{1, 0}, c{2, 0};
    struct Case {
        const char* what;
        int order[3];  // index in the list at each placement
        std::string afterFirst, afterSecond;
    };
    const Case cases[] = {
        {"left each time", {0, 0, 0}, "(1,0)(2,0)", "(2,0)"},
        {"middle, then left", {1, 0, 0}, "(0,0)(2,0)", "(2,0)"},
        {"right, middle, left", {2, 1, 0}, "(0,0)(1,0)", "(0,0)"},
        {"middle, then right", {1, 1, 0}, "(0,0)(2,0)", "(0,0)"},
    };
    // Rows 0, 3 and 6 are far enough apart for three pieces that clear nothing.
    const int rows[] = {0, 3, 6};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        start(emptyGrid(), {a, b, c});
        const std::string after[] = {t.afterFirst, t.afterSecond};
        for (int k = 0; k < 2; ++k) {
            random.script({});
            std::optional<GemPlacement> p = board.placeGem(t.order[k], rows[k], 0);
            ASSERT_TRUE(p.has_value());
            EXPECT_TRUE(p->drawn.empty());
            EXPECT_EQ(describe(board.pieces()), after[k]);
            EXPECT_EQ(random.taken(), 0);
        }
        // f = 0 puts the draws in the lowest band: group = number % 8, variant = number % count.
        random.script({0, 5, 1, 0, 7, 3, 0, 3, 0});
        std::optional<GemPlacement> p = board.placeGem(t.order[2], rows[2], 0);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(describe(p->drawn), "(5,1)(7,3)(3,0)");
        EXPECT_EQ(describe(board.pieces()), "(5,1)(7,3)(3,0)");
        EXPECT_EQ(random.taken(), 9);
    }
}

TEST_F(GemRefillTest, TheThreeAreDrawnWithTheScoreBeforeThePlacementsPoints) {
    // f = 999 / 1000: below 2500 the group is 8 % 8 = 0 (the single cell), from 2500 on it is
    // 8 % 9 = 8 (the 3 × 3 square).
    Grid oneRow = emptyGrid();
    oneRow[9] = ".#########";
    struct Case {
        const char* what;
        Grid grid;
        int score;
        int row, col;
        int points;
        std::string drawn;
    };
    const Case cases[] = {
        {"2500 before, 2510 after", emptyGrid(), 2500, 4, 4, 10, "(0,0)(0,0)(0,0)"},
        {"2400 before, a line makes 2510", oneRow, 2400, 9, 0, 110, "(0,0)(0,0)(0,0)"},
        {"2510 before", emptyGrid(), 2510, 4, 4, 10, "(8,0)(8,0)(8,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.grid, {PieceId{0, 0}, kNoPiece, kNoPiece}, c.score);
        ASSERT_EQ(board.pieces().size(), 1u);
        random.script({999, 8, 0, 999, 8, 0, 999, 8, 0});
        std::optional<GemPlacement> p = board.placeGem(0, c.row, c.col);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->points, c.points);
        EXPECT_EQ(describe(p->drawn), c.drawn);
        EXPECT_EQ(describe(board.pieces()), c.drawn);
        EXPECT_EQ(random.taken(), 9);
    }
}

TEST_F(GemRefillTest, FailedPlacementDrawsNothingAndKeepsTheList) {
    start(with(emptyGrid(), {{2, 2}}), {PieceId{0, 0}, kNoPiece, kNoPiece}, 0);
    random.script({});
    EXPECT_FALSE(board.placeGem(0, 2, 2).has_value());
    EXPECT_FALSE(board.placeGem(1, 0, 0).has_value()) << "no second piece waits";
    EXPECT_EQ(describe(board.pieces()), "(0,0)");
    EXPECT_EQ(random.taken(), 0);
}

TEST_F(GemRefillTest, NewGameDrawsThreeAsForAScoreOfZero) {
    start(with(emptyGrid(), {{1, 1}}, 'x'), {PieceId{0, 0}, kNoPiece, kNoPiece}, 40000);
    // A score of 40000 would put the draws in the top band: 11 % 12, not 11 % 8.
    random.script({999, 11, 0, 999, 11, 1, 999, 11, 2});
    board.restart();
    EXPECT_EQ(describe(board.pieces()), "(3,0)(3,1)(3,0)");
    EXPECT_EQ(random.taken(), 9);
    EXPECT_EQ(textOf(board), textOf(emptyGrid()));
    EXPECT_EQ(board.score(), 0);
}

}  // namespace
