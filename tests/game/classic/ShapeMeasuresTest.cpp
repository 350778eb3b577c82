// How a piece is held and where it rests: the measures computed from its shape.
#include <gtest/gtest.h>

#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/square/SquareShapeMeasures.h"

namespace {

// Spans are distances between outermost cells, not counts, so a single cell has 0 and five in a
// row 4. In these rows liftY is the larger of 94.5 and 63 × rowSpan: four in a column gives 189,
// while a span of 1 stays at 94.5.
TEST(ShapeMeasures, LiftAndSlotOffsetOfTheCatalogueShapes) {
    BriselPuzzlePendingTileManager shapes;
    shapes.init();
    struct Case {
        const char* name;
        int group, variant;
        float liftX, liftY;      // getOffsetSize
        float originX, originY;  // getOrginPos
        // firstCol belongs to the shape's first cell, not its leftmost column: the large corner
        // has 3 where the equally wide square has 1.
        int firstRow, firstCol, rowSpan, colSpan;
    };
    const Case cases[] = {
        {"single cell", 0, 0, 0, 94.5f, 0, 14, 1, 2, 0, 0},
        {"two in a row", 1, 0, 21, 94.5f, -17.5f, 14, 1, 1, 0, 1},
        {"five in a row", 4, 0, -28, 94.5f, 0, 14, 1, 0, 0, 4},
        {"five in a column", 4, 1, 0, 252, 0, 0, 0, 2, 4, 0},
        {"four in a column", 3, 0, 0, 189, 0, 0, 0, 2, 3, 0},
        {"two in a column", 1, 1, 0, 94.5f, 0, 42, 0, 2, 1, 0},
        {"3 x 3 square", 8, 0, -14, 126, 0, 14, 0, 1, 2, 2},
        {"large corner, first cell right", 7, 2, -14, 126, 0, 14, 0, 3, 2, 2},
        {"small corner", 5, 0, 21, 94.5f, -17.5f, 42, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquareShapeMeasures m;
        m.measure(*shapes.getTiles(c.group, c.variant));
        EXPECT_FLOAT_EQ(m.getOffsetSize().x, c.liftX);
        EXPECT_FLOAT_EQ(m.getOffsetSize().y, c.liftY);
        EXPECT_FLOAT_EQ(m.getOrginPos().x, c.originX);
        EXPECT_FLOAT_EQ(m.getOrginPos().y, c.originY);
        EXPECT_EQ(m.firstRow, c.firstRow);
        EXPECT_EQ(m.firstCol, c.firstCol);
        EXPECT_EQ(m.rowSpan, c.rowSpan);
        EXPECT_EQ(m.colSpan, c.colSpan);
    }
}

// The larger shape goes first on purpose. Extents or a count carried over from the square would
// leave colSpan at 2 and cellCount at 10, whereas the reverse order could hide stale extents.
TEST(ShapeMeasures, MeasuringAgainStartsFromScratch) {
    BriselPuzzlePendingTileManager shapes;
    shapes.init();
    SquareShapeMeasures m;
    m.measure(*shapes.getTiles(8, 0));
    m.measure(*shapes.getTiles(0, 0));
    EXPECT_EQ(m.cellCount, 1);
    EXPECT_EQ(m.minX, 0);
    EXPECT_EQ(m.maxX, 0);
    EXPECT_EQ(m.colSpan, 0);
}

}  // namespace
