// The gem catalogue's draw: which groups each band of the scaled score opens, read from the
// modulus the group number is taken with.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "boards/gem/GemPendingTileManager.h"
#include "game/gem/GemBoardFixture.h"

namespace {

using gemtest::ScriptedRandom;

// Checks how the gem catalogue turns a score and scripted numbers into a shape. The subclass only
// makes drawGroup callable, so the band tests can hand it a scaled score directly, while the
// randTiles test runs the whole draw: scale, group, variant. Numbers come from a ScriptedRandom,
// whose taken() shows how many a draw used. The fixture calls init() first, because a catalogue
// that was never built has no groups to draw from.
class OpenGemCatalogue : public GemPendingTileManager {
public:
    using GemPendingTileManager::drawGroup;
};

class GemCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue.init();
        ASSERT_EQ(catalogue.groupCount(), 12);
    }

    OpenGemCatalogue catalogue;
    ScriptedRandom random;
};

TEST_F(GemCatalogueTest, EachBandTakesOneNumberWithItsOwnModulus) {
    // 23 leaves 7, 5, 3, 1 and 11 with 8, 9, 10, 11 and 12: the group names the modulus.
    struct Case {
        int a;
        int group;
    };
    // The bands split at 2500, 5000, 10000 and 30000, and a bound belongs to the band above it:
    // 2499 still takes 23 % 8 = 7, 2500 already takes 23 % 9 = 5.
    const Case cases[] = {
        {0, 7},     {2499, 7},  {2500, 5},   {4999, 5},   {5000, 3},
        {9999, 3},  {10000, 1}, {20000, 1},  // the classic board opens every group here
        {25000, 1}, {29999, 1}, {30000, 11}, {45000, 11}, {1000000, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("a = " + std::to_string(c.a));
        random.script({23});
        EXPECT_EQ(catalogue.drawGroup(c.a, random), c.group);
        EXPECT_EQ(random.taken(), 1) << "no second number, for a small branch or otherwise";
    }
}

TEST_F(GemCatalogueTest, BelowThirtyThousandThePlusNeverComesAndFromThereEveryGroupComes) {
    struct Case {
        int a;
        std::set<int> groups;
    };
    const Case cases[] = {
        {1000, {0, 1, 2, 3, 4, 5, 6, 7}},
        {3000, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {7000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {25000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {30000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {90000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("a = " + std::to_string(c.a));
        std::set<int> seen;
        // A thousand consecutive numbers pass through every remainder of a modulus up to 12, so
        // the set holds exactly the groups a band can give.
        for (int n = 0; n < 1000; ++n) {
            random.script({n});
            seen.insert(catalogue.drawGroup(c.a, random));
        }
        EXPECT_EQ(seen, c.groups);
    }
}

TEST_F(GemCatalogueTest, RandomShapeScalesTheScoreThenDrawsGroupAndVariant) {
    // The first number scales the score by number / 1000; then the group, then the variant.
    struct Draw {
        const char* what;
        int score;
        int factor;
        int groupNumber, variantNumber;
        PieceId shape;
    };
    const Draw draws[] = {
        {"a = 25000: 23 % 11 gives the pair", 50000, 500, 23, 1, {1, 1}},
        {"a = 30000: 23 % 12 gives the plus", 60000, 500, 23, 7, {11, 0}},
        {"a = 0 from a factor of 0: 23 % 8 gives the large corners", 90000, 0, 23, 6, {7, 2}},
        {"a = 2500 from 0.5 of 5000: 23 % 9 gives the small corners", 5000, 500, 23, 3, {5, 1}},
    };
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.what);
        // For the first row 50000 × 500 / 1000 = 25000 selects modulus 11, and 23 % 11 = 1 is the
        // group. The variant number is reduced too: 6 becomes variant 2 in the third row.
        random.script({d.factor, d.groupNumber, d.variantNumber});
        const SquarePendingTile* tile = catalogue.randTiles(d.score, random);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ((PieceId{tile->group, tile->variant}), d.shape);
        EXPECT_EQ(random.taken(), 3);
    }
}

TEST(GemCatalogueEmptyTest, CatalogueNeverBuiltDrawsNothing) {
    GemPendingTileManager empty;
    ScriptedRandom random;
    random.script({0, 0, 0});
    EXPECT_EQ(empty.randTiles(40000, random), nullptr);
    EXPECT_EQ(empty.groupCount(), 0);
}

}  // namespace
