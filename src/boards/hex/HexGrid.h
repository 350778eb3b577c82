#pragma once
// The hexagonal board's grid for the shared rules: the 61 cells of the 9 × 9 grid, where a
// piece's mask cells land on the staggered rows, the 27 lines and the catalogue's draw, which
// does not depend on the score.

#include <vector>

#include "boards/Random.h"
#include "boards/hex/HexGeometry.h"
#include "boards/hex/PendingTileManager.h"

struct HexGrid {
    using Shape = PendingTile;
    using Catalogue = PendingTileManager;
    static constexpr int kSize = kHexGridSize;

    static constexpr bool isCell(int row, int col) { return isHexCell(row, col); }
    static constexpr BoardCell land(BoardCell first, BoardCell anchor, BoardCell cell) {
        return maskCellOnBoard(first, anchor, cell);
    }
    static const std::vector<BoardLine>& lines() { return hexLines(); }
    // A cell keeps the placed piece's group as its colour.
    static constexpr int colourOfGroup(int group) { return group; }
    static const Shape* draw(const Catalogue& catalogue, int /*score*/, RandomSource& random) {
        return catalogue.randTiles(random);
    }
};
