// The classic piece catalogue: its table of shapes, lookups and the score-dependent draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "boards/Random.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"

namespace {

// The draw of the live board, with the running score given directly.
class ClassicCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { shapes.init(); }
    BriselPuzzlePendingTileManager shapes;
};

std::vector<std::pair<int, int>> cellsOf(const BriselPuzzlePendingTile& tile) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (tile.mask[i][j] > 0) cells.emplace_back(i, j);
        }
    }
    return cells;
}

TEST_F(ClassicCatalogueTest, HoldsTwentyShapesInTwelveGroupsThatKnowTheirPlace) {
    ASSERT_EQ(shapes.groupCount(), 12);
    const int variants[12] = {1, 2, 2, 2, 2, 2, 1, 4, 1, 1, 1, 1};
    const int sizes[12] = {1, 2, 3, 4, 5, 3, 4, 5, 9, 4, 5, 5};
    int total = 0;
    for (int g = 0; g < 12; ++g) {
        ASSERT_EQ(shapes.variantCount(g), variants[g]) << "group " << g;
        for (int v = 0; v < variants[g]; ++v) {
            const BriselPuzzlePendingTile* tile = shapes.getTiles(g, v);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->group, g);
            EXPECT_EQ(tile->variant, v);
            EXPECT_EQ(tile->cellCount(), sizes[g]) << "group " << g << " variant " << v;
            ++total;
        }
    }
    EXPECT_EQ(total, 20);
}

TEST_F(ClassicCatalogueTest, LookupOutsideTheTableAnswersNull) {
    struct Case {
        int group, variant;
    };
    for (Case c : {Case{12, 0}, Case{-1, 0}, Case{0, 1}, Case{7, 4}, Case{7, -1}, Case{3, 2}}) {
        EXPECT_EQ(shapes.getTiles(c.group, c.variant), nullptr) << c.group << ", " << c.variant;
    }
    // The last large corner, bent at the upper left, keeps its cells where the table puts them.
    const BriselPuzzlePendingTile* corner = shapes.getTiles(7, 3);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(cellsOf(*corner),
              (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {2, 1}}));
    EXPECT_EQ(cellsOf(*shapes.getTiles(4, 0)),
              (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}));
}

// Groups drawn in many draws at one score.
std::set<int> groupsDrawn(const BriselPuzzlePendingTileManager& shapes, int score, int draws) {
    gameRandom().seed(7);
    GameRandom random;
    std::set<int> groups;
    for (int i = 0; i < draws; ++i) {
        const BriselPuzzlePendingTile* tile = shapes.randTiles(score, random);
        EXPECT_NE(tile, nullptr);
        if (tile != nullptr) groups.insert(tile->group);
    }
    return groups;
}

TEST_F(ClassicCatalogueTest, LargerShapesOpenOnlyAsTheScoreGrows) {
    // At score 0 the four last groups never come.
    EXPECT_EQ(groupsDrawn(shapes, 0, 20000), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // At 5000 the 3 × 3 square can come (factor ≥ 0.5) but not the T: it needs a scaled score of
    // 5000, which 5000 × 0.999 never reaches; 5006 × 0.999 truncates to 5000.
    std::set<int> at5000 = groupsDrawn(shapes, 5000, 200000);
    EXPECT_TRUE(at5000.count(8));
    EXPECT_FALSE(at5000.count(9));
    EXPECT_TRUE(groupsDrawn(shapes, 5006, 200000).count(9));
    EXPECT_EQ(groupsDrawn(shapes, 30000, 20000).size(), 12u);
}

TEST_F(ClassicCatalogueTest, SingleCellBecomesRareAtTheTop) {
    gameRandom().seed(11);
    GameRandom random;
    int singles = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i)
        singles += shapes.randTiles(1000000, random)->group == 0 ? 1 : 0;
    // Nearly every draw has a ≥ 30000 here: 51/1000 × 1/12 ≈ 0.43 %, against 1/12 below.
    EXPECT_GT(singles, 0);
    EXPECT_LT(singles, draws / 100);
}

// Numbers handed out in order, as a generator would.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> numbers) : numbers_(std::move(numbers)) {}
    int next() override { return taken_ < numbers_.size() ? numbers_[taken_++] : 0; }
    size_t taken() const { return taken_; }

private:
    std::vector<int> numbers_;
    size_t taken_ = 0;
};

TEST_F(ClassicCatalogueTest, DrawTakesItsNumbersFromTheGeneratorItIsGiven) {
    struct Case {
        const char* what;
        int score;
        std::vector<int> numbers;  // factor, group, (branch, group,) variant
        int group, variant;
    };
    const Case cases[] = {
        // 10000 × 0.999 = 9990: groups 0 to 9; 19 % 10 = 9, the T.
        {"scaled below 10000", 10000, {1999, 19, 5}, 9, 0},
        // 10000 × 0 = 0: groups 0 to 7; 15 % 8 = 7, variant 6 % 4 = 2.
        {"factor 0", 10000, {3000, 15, 6}, 7, 2},
        // At the top the branch number decides: 50 keeps every group, 51 leaves the single out.
        {"top, small branch", 1000000, {999, 50, 12, 0}, 0, 0},
        {"top, large branch", 1000000, {999, 51, 11, 1}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandom random(c.numbers);
        const BriselPuzzlePendingTile* tile = shapes.randTiles(c.score, random);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->group, c.group);
        EXPECT_EQ(tile->variant, c.variant);
        EXPECT_EQ(random.taken(), c.numbers.size());
    }
}

TEST(ClassicCatalogueEmpty, AnEmptyCatalogueAnswersNull) {
    BriselPuzzlePendingTileManager shapes;
    GameRandom random;
    EXPECT_EQ(shapes.groupCount(), 0);
    EXPECT_EQ(shapes.getTiles(0, 0), nullptr);
    EXPECT_EQ(shapes.randTiles(0, random), nullptr);
}

}  // namespace
