#pragma once
// The classic piece catalogue. Built once at launch (constructed empty, filled by init()) and
// kept for the life of the process in gEnv->classicTileManager. Its draw is given the running
// score of the board it serves.

#include "boards/classic/BriselPuzzlePendingTile.h"
#include "boards/square/SquareTileCatalogue.h"

class BriselPuzzlePendingTileManager : public SquareTileCatalogue {
public:
    // init(), getTiles(group, variant) and randTiles(score, random) come from SquareTileCatalogue.

protected:
    int drawGroup(int a, RandomSource& random) const override;
};
