#pragma once
// The gem piece catalogue: the square boards' shapes with the gem board's score bands. Built once
// at launch (constructed empty, filled by init()) and kept for the life of the process in
// gEnv->gemTileManager.

#include "boards/gem/GemPendingTile.h"
#include "boards/square/SquareTileCatalogue.h"

class GemPendingTileManager : public SquareTileCatalogue {
public:
    // init(), getTiles(group, variant) and randTiles(score, random) come from SquareTileCatalogue.

protected:
    int drawGroup(int a, RandomSource& random) const override;
};
