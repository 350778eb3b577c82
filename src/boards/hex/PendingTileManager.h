#pragma once
// The hexagonal piece catalogue: 21 shapes in 6 groups. Built once at launch (constructed empty,
// filled by init()) and kept for the life of the process in gEnv->hexTileManager. Unlike the
// square boards' draw, it does not depend on the score: a group, then a shape of that group.

#include <vector>

#include "boards/Random.h"
#include "boards/hex/PendingTile.h"

class PendingTileManager {
public:
    PendingTileManager() = default;  // empty until init()
    PendingTileManager(const PendingTileManager&) = delete;
    PendingTileManager& operator=(const PendingTileManager&) = delete;

    // Builds the table of shapes; a second call rebuilds the same table.
    void init();

    // The record at (group, variant), or null when either is out of range.
    const PendingTile* getTiles(int group, int variant) const;

    // A random shape: the group from one number, the variant from the next. Null when there is
    // no group (nothing drawn) or the group drawn is empty.
    const PendingTile* randTiles(RandomSource& random) const;

    int groupCount() const { return static_cast<int>(groups_.size()); }
    int variantCount(int group) const;

private:
    std::vector<std::vector<PendingTile>> groups_;
};
