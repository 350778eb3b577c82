// The hexagonal piece catalogue: its 21 shapes in 6 groups, look-ups out of range, and the draw
// of a group and then a shape from two numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "boards/Random.h"
#include "boards/hex/PendingTile.h"
#include "boards/hex/PendingTileManager.h"
#include "game/hex/HexBoardFixture.h"

namespace {

using hextest::ScriptedRandom;

using Cells = std::vector<std::pair<int, int>>;

// Lists the filled mask cells row by row, so two results compare equal only when the same cells
// are filled. On the way it also checks that the mask holds nothing but 0 and 1.
Cells cellsOf(const PendingTile& tile) {
    Cells cells;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (tile.mask[i][j] != 0) cells.emplace_back(i, j);
            EXPECT_TRUE(tile.mask[i][j] == 0 || tile.mask[i][j] == 1) << i << "," << j;
        }
    }
    return cells;
}

// Builds the catalogue afresh for each test, since a manager holds no shapes until init() has run.
class HexCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { catalogue.init(); }
    PendingTileManager catalogue;
};

TEST_F(HexCatalogueTest, GroupsHoldTheirShapesInOrder) {
    // Mask cells (row, column) of every shape, group by group.
    const std::vector<std::vector<Cells>> groups = {
        {{{0, 2}, {1, 1}, {2, 2}, {2, 3}},
         {{0, 1}, {0, 2}, {1, 2}, {2, 2}},
         {{0, 2}, {0, 3}, {1, 1}, {1, 3}},
         {{0, 1}, {0, 3}, {1, 1}, {1, 2}},
         {{0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {{{0, 2}, {1, 1}, {1, 2}, {2, 3}},
         {{0, 1}, {1, 1}, {1, 2}, {2, 2}},
         {{0, 3}, {1, 1}, {1, 2}, {1, 3}},
         {{0, 1}, {0, 2}, {1, 1}, {2, 1}},
         {{0, 1}, {0, 2}, {0, 3}, {1, 1}}},
        {{{1, 2}}},
        {{{0, 2}, {1, 1}, {1, 2}, {2, 2}},
         {{0, 2}, {0, 3}, {1, 1}, {1, 2}},
         {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
        {{{0, 1}, {0, 2}, {0, 3}, {1, 2}},
         {{0, 2}, {1, 1}, {1, 2}, {1, 3}},
         {{0, 1}, {0, 2}, {1, 1}, {2, 2}},
         {{0, 3}, {1, 1}, {1, 2}, {2, 2}}},
        {{{0, 3}, {1, 2}, {2, 2}, {3, 1}},
         {{0, 1}, {1, 1}, {2, 2}, {3, 2}},
         {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
    };
    // Fatal checks here and on the variant counts below: the loops index the expected table with g
    // and v, and a catalogue of another size would read past its end.
    ASSERT_EQ(catalogue.groupCount(), 6);
    int total = 0;
    for (int g = 0; g < 6; ++g) {
        ASSERT_EQ(catalogue.variantCount(g), static_cast<int>(groups[g].size())) << "group " << g;
        for (int v = 0; v < catalogue.variantCount(g); ++v) {
            SCOPED_TRACE("(" + std::to_string(g) + "," + std::to_string(v) + ")");
            const PendingTile* tile = catalogue.getTiles(g, v);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->group, g);
            EXPECT_EQ(tile->variant, v);
            EXPECT_EQ(cellsOf(*tile), groups[g][v]);
            EXPECT_EQ(tile->cellCount(), static_cast<int>(groups[g][v].size()));
            ++total;
        }
    }
    // 5 + 5 + 1 + 3 + 4 + 3 shapes.
    EXPECT_EQ(total, 21);
    // Variants 1 and 4 of group 0 cover the same cells, yet both must stay: dropping one would
    // make the group's draw a remainder by 4 instead of 5 and change which shapes come up.
    EXPECT_EQ(cellsOf(*catalogue.getTiles(0, 4)), cellsOf(*catalogue.getTiles(0, 1)));

    catalogue.init();  // built again: the same table, not a second copy
    EXPECT_EQ(catalogue.groupCount(), 6);
    EXPECT_EQ(catalogue.variantCount(0), 5);
}

TEST_F(HexCatalogueTest, LookUpsOutOfRangeAnswerNothing) {
    struct Case {
        int group, variant;
    };
    // For each group the first variant past its end, the first group past the last, and a negative
    // index on either side.
    const Case cases[] = {{2, 1}, {6, 0}, {-1, 0}, {0, -1}, {0, 5}, {1, 5}, {3, 3}, {4, 4}, {5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "," + std::to_string(c.variant));
        EXPECT_EQ(catalogue.getTiles(c.group, c.variant), nullptr);
    }
    // An unknown group counts zero variants, so a loop over its shapes runs no pass.
    EXPECT_EQ(catalogue.variantCount(-1), 0);
    EXPECT_EQ(catalogue.variantCount(6), 0);
}

// The row decides before the column: (5,0) answers (0,3) although its last cell, (3,1), lies
// further left. A placement lays this cell on the anchor.
TEST_F(HexCatalogueTest, FirstCellIsTheFirstFilledInRowOrder) {
    struct Case {
        int group, variant;
        BoardCell first;
    };
    const Case cases[] = {
        {5, 2, {1, 0}}, {2, 0, {1, 2}}, {0, 0, {0, 2}}, {1, 2, {0, 3}},
        {0, 3, {0, 1}}, {5, 0, {0, 3}}, {4, 1, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "," + std::to_string(c.variant));
        EXPECT_EQ(catalogue.getTiles(c.group, c.variant)->firstCell(), c.first);
    }
}

TEST(HexPendingTileTest, NewRecordIsEmptyAndInitCopiesOnlyTheMask) {
    PendingTile tile;
    for (const auto& row : tile.mask) {
        for (int v : row) EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(tile.group, 0);
    EXPECT_EQ(tile.variant, 0);
    EXPECT_EQ(tile.cellCount(), 0);
    EXPECT_FALSE(tile.firstCell().has_value());

    // The 7 shows that init() copies numbers as they are and that any non-zero one counts as a
    // cell: 7, 1 and 1 make three.
    const int table[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 7}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    // Set before init(), to show that loading a mask leaves the identity alone.
    tile.group = 4;
    tile.variant = 2;
    tile.init(table);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(tile.mask[i][j], table[i][j]) << i << "," << j;
    }
    EXPECT_EQ(tile.group, 4);
    EXPECT_EQ(tile.variant, 2);
    EXPECT_EQ(tile.cellCount(), 3);
    // (1,3) comes before (2,0), because row 1 is searched to its end first.
    EXPECT_EQ(tile.firstCell(), (BoardCell{1, 3}));
}

TEST_F(HexCatalogueTest, DrawTakesTheGroupThenTheShapeFromTwoNumbers) {
    struct Case {
        std::vector<int> numbers;
        PieceId drawn;
    };
    // The second number is reduced by the size of the group just chosen: {10, 11} gives group 10 %
    // 6 = 4, which has four shapes, then variant 11 % 4 = 3.
    const Case cases[] = {
        {{13, 7}, {1, 2}},  // 13 % 6, then 7 % 5
        {{7, 13}, {1, 3}},  // the same numbers the other way round
        {{5, 100}, {5, 1}}, {{2, 9}, {2, 0}},   {{0, 4}, {0, 4}},
        {{3, 3}, {3, 0}},   {{10, 11}, {4, 3}}, {{32767, 32767}, {1, 2}},
    };
    ScriptedRandom random;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numbers[0]) + ", " + std::to_string(c.numbers[1]));
        random.script(c.numbers);
        const PendingTile* tile = catalogue.randTiles(random);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ((PieceId{tile->group, tile->variant}), c.drawn);
        // The same pointer, not just an equal shape: the draw hands out the catalogue's own entry.
        EXPECT_EQ(tile, catalogue.getTiles(c.drawn.group, c.drawn.variant));
        // Two numbers go even for group 2 with its single shape, so the numbers used by later
        // draws do not depend on the group.
        EXPECT_EQ(random.taken(), 2);
    }
}

// Without init() there are no groups to take a remainder by, so the draw must give up before it
// asks for a number.
TEST(HexCatalogueEmptyTest, CatalogueNotBuiltDrawsNothing) {
    PendingTileManager empty;
    ScriptedRandom random;
    random.script({});
    EXPECT_EQ(empty.randTiles(random), nullptr);
    EXPECT_EQ(random.taken(), 0);
    EXPECT_EQ(empty.groupCount(), 0);
    EXPECT_EQ(empty.getTiles(0, 0), nullptr);
}

TEST_F(HexCatalogueTest, GroupsComeAboutEquallyOftenAndASeedRepeatsTheDraws) {
    GameRandom random;
    // The seed is set on gameRandom() while the draws go through a GameRandom object. A fixed seed
    // gives the same counts on each run, so the tolerance below cannot fail now and then.
    gameRandom().seed(4242);
    int counts[6] = {};
    constexpr int kDraws = 6000;
    for (int n = 0; n < kDraws; ++n) {
        const PendingTile* tile = catalogue.randTiles(random);
        ASSERT_NE(tile, nullptr);
        ASSERT_GE(tile->group, 0);
        ASSERT_LT(tile->group, 6);
        ++counts[tile->group];
    }
    for (int g = 0; g < 6; ++g) {
        // 1000 expected; the spread of a fair draw is about 29.
        EXPECT_NEAR(counts[g], kDraws / 6, 150) << "group " << g;
    }

    // Deals 30 shapes and keeps their group and variant, a sequence long enough to tell two
    // streams apart.
    auto deal = [&] {
        std::vector<PieceId> ids;
        for (int n = 0; n < 30; ++n) {
            const PendingTile* tile = catalogue.randTiles(random);
            ids.push_back({tile->group, tile->variant});
        }
        return ids;
    };
    gameRandom().seed(99);
    const std::vector<PieceId> first = deal();
    // Seeded again right before the second deal; without this the stream would simply go on from
    // the first.
    gameRandom().seed(99);
    EXPECT_EQ(hextest::describe(deal()), hextest::describe(first));
}

}  // namespace
