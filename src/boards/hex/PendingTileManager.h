#pragma once
// The hexagonal piece catalogue: 21 shapes in 6 groups. Built once at launch (constructed empty,
// filled by init()) and kept by the app for the life of the process. Unlike the
// square boards' draw, it does not depend on the score: a group, then a shape of that group.

#include <vector>

#include "boards/Random.h"
#include "boards/hex/PendingTile.h"
#include "boards/rules/ShapeCatalogue.h"

class PendingTileManager : public ShapeCatalogue<PendingTile> {
public:
    // Builds the table of shapes; a second call rebuilds the same table.
    void init();

    // A random shape: the group from one number, the variant from the next. Null when there is
    // no group (nothing drawn) or the group drawn is empty.
    const PendingTile* randTiles(RandomSource& random) const;
};
