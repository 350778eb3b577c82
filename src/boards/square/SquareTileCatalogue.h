#pragma once
// The piece catalogue shared by the square boards: 20 shapes in 12 groups, and the random draw
// that opens the larger shapes (the last four groups) only as the running score grows. Boards
// differ only in the score bands of the draw.

#include <vector>

#include "boards/Random.h"
#include "boards/rules/ShapeCatalogue.h"
#include "boards/square/SquarePendingTile.h"

class SquareTileCatalogue : public ShapeCatalogue<SquarePendingTile> {
public:
    // Builds the table of shapes; a second call rebuilds the same table.
    void init();

    // A random shape for the board's running score (null only when the catalogue is empty).
    const SquarePendingTile* randTiles(int score, RandomSource& random) const;

protected:
    // Group for the scaled score a (a draw may take further numbers); may answer out of range.
    virtual int drawGroup(int a, RandomSource& random) const = 0;
};
