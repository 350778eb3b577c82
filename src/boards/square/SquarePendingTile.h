#pragma once
// One piece shape of a square board: a 5 × 5 mask of cells with its place in the catalogue.
// Pieces on the screen point at these records; they never copy or free them.

constexpr int kShapeSize = 5;

struct SquarePendingTile {
    int mask[kShapeSize][kShapeSize] = {};  // row-major, 1 where the shape has a cell
    int group = 0;                          // catalogue group, also the colour of its cells
    int variant = 0;                        // place within the group

    // Copies the 25 mask values; group and variant are set by the catalogue afterwards.
    void init(const int table[kShapeSize][kShapeSize]);

    int cellCount() const;
};

// Mask position of a shape's first cell in row-major order ((0, 0) for an empty mask). The fit
// test puts this cell on the board cell it is given.
struct ShapeAnchor {
    int row = 0;
    int col = 0;
};
ShapeAnchor firstCellOf(const SquarePendingTile& tile);
