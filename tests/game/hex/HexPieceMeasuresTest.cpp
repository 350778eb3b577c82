// How a hexagonal piece is held and where it rests: the measures of its shape.
#include <gtest/gtest.h>

#include "boards/hex/PendingNode.h"
#include "boards/hex/PendingTileManager.h"
#include "engine/base/RefPtr.h"

namespace {

TEST(HexPieceMeasures, LiftAndSlotOffsetOfTheCatalogueShapes) {
    PendingTileManager shapes;
    shapes.init();
    struct Case {
        const char* name;
        int group, variant;
        float width, height;     // offsetSize
        float liftX, liftY;      // getOffsetSize
        float originX, originY;  // getOrginPos
        int rowSpan;
    };
    const Case cases[] = {
        // Mask cell (1, 2): local x 40.
        {"single cell", 2, 0, 120, 102, -60, 71.4f, 20, 13.6f, 0},
        // Mask row 1, local x from -120 to 120.
        {"bar of four in one row", 5, 2, 240, 102, -120, 71.4f, 0, 13.6f, 0},
        // Three rows: height 2 × 68.
        {"rhombus over three rows", 3, 0, 120, 136, -60, 95.2f, 0, 13.6f, 2},
        // Four rows: height 3 × 68, rests at its slot's centre.
        {"bar of four across four rows", 5, 0, 160, 204, -80, 142.8f, 0, 0, 3},
        {"two rows", 3, 1, 160, 102, -80, 71.4f, 10, 40.8f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<PendingNode> piece(PendingNode::create());
        piece->tile = shapes.getTiles(c.group, c.variant);
        ASSERT_NE(piece->tile, nullptr);
        piece->configData();
        EXPECT_FLOAT_EQ(piece->offsetSize.width, c.width);
        EXPECT_FLOAT_EQ(piece->offsetSize.height, c.height);
        EXPECT_FLOAT_EQ(piece->getOffsetSize().x, c.liftX);
        EXPECT_FLOAT_EQ(piece->getOffsetSize().y, c.liftY);
        EXPECT_FLOAT_EQ(piece->getOrginPos().x, c.originX);
        EXPECT_FLOAT_EQ(piece->getOrginPos().y, c.originY);
        EXPECT_EQ(piece->rowSpan, c.rowSpan);
        // The cells keep the board's stagger: odd mask rows half a cell to the right.
        EXPECT_EQ(piece->getPointByRowCol(1, 0), eng::Vec2(-120, 34));
        EXPECT_EQ(piece->getPointByRowCol(2, 0), eng::Vec2(-160, -34));
    }
}

}  // namespace
