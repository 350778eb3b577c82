/*
 * Scans a piece's mask once, stores the bounds, spans and first cell it finds, and derives from
 * them the offsets used to hold the piece and to seat it. Both offset getters read only what
 * measure stored, so measure has to run again whenever the shape changes.
 */
#include "boards/square/SquareShapeMeasures.h"

#include <algorithm>

void SquareShapeMeasures::measure(const SquarePendingTile& tile) {
    minX = 10000;
    maxX = -10000;
    minCol = 5;
    maxCol = 0;
    cellCount = 0;
    // Set before the scan, because getPointByRowCol places each cell relative to it.
    cellOrigin = eng::Vec2(-140.0f, 105.0f);
    bool haveFirst = false;
    int lastRow = 0;
    for (int i = 0; i < kShapeSize; ++i) {
        for (int j = 0; j < kShapeSize; ++j) {
            if (tile.mask[i][j] <= 0) continue;
            if (!haveFirst) {
                haveFirst = true;
                firstRow = i;
                firstCol = j;
            }
            int x = static_cast<int>(getPointByRowCol(i, j).x);
            minCol = std::min(minCol, j);
            maxCol = std::max(maxCol, j);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            // Rows are visited in ascending order, so the final write is the last row with a cell.
            lastRow = i;
            ++cellCount;
        }
    }
    if (!haveFirst) {
        // An empty mask has no extent; keep the measures of a single cell at the origin.
        firstRow = firstCol = 0;
        minCol = maxCol = 0;
    }
    colSpan = maxCol - minCol;
    colSpanF = static_cast<float>(colSpan);
    rowSpan = lastRow - firstRow;
    // Cells (1, 1) and (1, 2) give colSpan 1 and rowSpan 0, so the size is 70 by 105 and the lift
    // (21, 94.5).
    offsetSize = eng::Size(colSpan * 70.0f, rowSpan < 2 ? 105.0f : rowSpan * 70.0f);
}

eng::Vec2 SquareShapeMeasures::getOffsetSize() const {
    // A piece two cells wide sits a little right of the finger, wider ones a little left.
    double x = colSpanF == 1.0f ? offsetSize.width * 0.3 : -offsetSize.width * 0.1;
    double y = offsetSize.height * 0.9;
    return eng::Vec2(static_cast<float>(x), static_cast<float>(y));
}

eng::Vec2 SquareShapeMeasures::getOrginPos() const {
    float x = (minX + maxX) * 0.5f * 0.5f;
    switch (rowSpan) {
        case 0:
        case 2:
            return eng::Vec2(x, 14.0f);
        case 1:
            return eng::Vec2(x, 42.0f);
        default:
            return eng::Vec2(0.0f, 0.0f);
    }
}
