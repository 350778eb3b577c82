/*
 * Turns a catalogue mask into child sprites and the measures used to hold and rest the piece.
 * `tile` must be set before configData, which records the first cell, extents and spans; the
 * offset getters only read those results.
 */
#include "boards/hex/PendingNode.h"

#include <algorithm>

#include "boards/hex/PendingElement.h"
#include "engine/base/Log.h"

PendingNode* PendingNode::create() {
    return eng::createObject<PendingNode>();
}

eng::Vec2 PendingNode::getPointByRowCol(int i, int j) const {
    // Cell (1, 2) lies at x = -160 + 160 + 40 = 40 and y = 102 - 68 = 34.
    const double x = static_cast<double>(cellOrigin.x) + 80.0 * j + (i % 2 != 0 ? 40.0 : 0.0);
    return eng::Vec2(static_cast<float>(x), cellOrigin.y - 68.0f * i);
}

void PendingNode::configData() {
    if (tile == nullptr) return;
    minX = 10000;
    maxX = -10000;
    minCol = 5;
    maxCol = 0;
    cellOrigin = eng::Vec2(-160.0f, 102.0f);
    firstElement = nullptr;
    bool haveFirst = false;
    int lastRow = 0;
    for (int i = 0; i < kMaskSize; ++i) {
        for (int j = 0; j < kMaskSize; ++j) {
            elements[i][j] = nullptr;
            if (tile->mask[i][j] <= 0) continue;
            if (!haveFirst) {
                haveFirst = true;
                firstRow = i;
                firstCol = j;
            }
            const eng::Vec2 at = getPointByRowCol(i, j);
            minCol = std::min(minCol, j);
            maxCol = std::max(maxCol, j);
            if (at.x < minX) minX = static_cast<int>(at.x);
            if (at.x > maxX) maxX = static_cast<int>(at.x);
            lastRow = i;
            PendingElement* cell = PendingElement::create(i, j);
            // The measures already count this cell, so a failed sprite leaves only a null in
            // `elements`.
            if (cell == nullptr) {
                eng::log("PendingNode::configData: could not create cell (%d, %d)", i, j);
                continue;
            }
            cell->setMyColor(tile->group);
            cell->setPosition(at);
            cell->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            addChild(cell, kCellZ);
            elements[i][j] = cell;
            if (firstElement == nullptr) firstElement = cell;
        }
    }
    if (!haveFirst) {
        firstRow = firstCol = 0;
        minCol = maxCol = 0;
    }
    rowSpan = lastRow - firstRow;
    const int colSpan = maxCol - minCol;
    // Spans are last minus first, so a single cell has 0. Columns 1 to 3 over two rows give 160 by
    // 102.
    offsetSize =
        eng::Size(colSpan < 2 ? 120.0f : colSpan * 80.0f, rowSpan < 2 ? 102.0f : rowSpan * 68.0f);
}

eng::Vec2 PendingNode::getOffsetSize() const {
    return eng::Vec2(-0.5f * offsetSize.width,
                     static_cast<float>(0.7 * static_cast<double>(offsetSize.height)));
}

eng::Vec2 PendingNode::getOrginPos() const {
    // Both formulas take half the midpoint of the outer cell centres: a lone cell at x = 40 gives
    // 20. Four-row shapes get no offset.
    switch (rowSpan) {
        case 0:
        case 2:
            return eng::Vec2(static_cast<float>((minX + maxX) * 0.5 * 0.5), 13.6f);
        case 1:
            return eng::Vec2(static_cast<float>((minX + maxX) * 0.25), 40.8f);
        default:
            return eng::Vec2(0.0f, 0.0f);
    }
}
