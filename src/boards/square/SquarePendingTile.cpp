/*
 * Fills and reads shape masks, where any value above zero is a cell. The first cell need not be
 * the leftmost: a top row of 0 0 1 0 0 gives (0, 2).
 */
#include "boards/square/SquarePendingTile.h"

void SquarePendingTile::init(const int table[kShapeSize][kShapeSize]) {
    for (int i = 0; i < kShapeSize; ++i) {
        for (int j = 0; j < kShapeSize; ++j) mask[i][j] = table[i][j];
    }
}

int SquarePendingTile::cellCount() const {
    int n = 0;
    for (const auto& row : mask) {
        for (int v : row) n += v > 0 ? 1 : 0;
    }
    return n;
}

ShapeAnchor firstCellOf(const SquarePendingTile& tile) {
    for (int i = 0; i < kShapeSize; ++i) {
        for (int j = 0; j < kShapeSize; ++j) {
            if (tile.mask[i][j] > 0) return {i, j};
        }
    }
    return {};
}
