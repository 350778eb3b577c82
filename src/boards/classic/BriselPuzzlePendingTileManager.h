#pragma once
// The classic piece catalogue. Built once at launch (constructed empty, filled by init()) and
// kept for the life of the process in gEnv->classicTileManager. Its draw reads the running score
// of the live classic layer (gEnv->classicLayer).

#include "boards/classic/BriselPuzzlePendingTile.h"
#include "boards/square/SquareTileCatalogue.h"

class BriselPuzzlePendingTileManager : public SquareTileCatalogue {
public:
    // init(), getTiles(group, variant) and randTiles() come from SquareTileCatalogue.

protected:
    int runningScore() const override;
    int drawGroup(int a) const override;
};
