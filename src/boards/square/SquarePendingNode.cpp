/*
 * Turns the set cells of a shape's mask into child sprites, placed by the shape's local layout and
 * kept in elements under their mask position.
 */
#include "boards/square/SquarePendingNode.h"

#include "engine/base/Log.h"

void SquarePendingNode::configData() {
    if (tile == nullptr) return;
    // Measured first, since the loop compares against firstRow and firstCol to pick firstElement.
    measure(*tile);
    firstElement = nullptr;
    for (int i = 0; i < kShapeSize; ++i) {
        for (int j = 0; j < kShapeSize; ++j) {
            elements[i][j] = nullptr;
            if (tile->mask[i][j] <= 0) continue;
            eng::Sprite* cell = createCell(i, j);
            if (cell == nullptr) {
                eng::log(
                    "SquarePendingNode::configData: could not create cell (%d, %d) of "
                    "shape (%d, %d)",
                    i, j, tile->group, tile->variant);
                // The piece is still built without this cell; its entry in elements stays null.
                continue;
            }
            cell->setPosition(getPointByRowCol(i, j));
            cell->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            addChild(cell, kCellZ);
            elements[i][j] = cell;
            if (i == firstRow && j == firstCol) firstElement = cell;
        }
    }
}
