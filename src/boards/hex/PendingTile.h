#pragma once
// One piece shape of the hexagonal board: a 4 × 4 mask with its place in the catalogue. Pieces on
// the screen point at these records; they never copy or free them.

#include <optional>

#include "boards/hex/HexGeometry.h"

struct PendingTile {
    static constexpr int kSize = 4;

    int mask[kSize][kSize] = {};  // row-major, 1 where the shape has a cell
    int group = 0;                // catalogue group, also the colour of its cells
    int variant = 0;              // place within the group

    // Copies the 16 mask values; group and variant are set by the catalogue afterwards.
    void init(const int table[kSize][kSize]);

    int cellCount() const;
    // The first filled mask cell in row-major order: the one put on the board cell aimed at.
    std::optional<HexCell> firstCell() const;
};
