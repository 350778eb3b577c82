#include "boards/classic/BriselPuzzlePendingTileManager.h"

#include <cstdlib>

#include "app/Environment.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "engine/core/Log.h"

int BriselPuzzlePendingTileManager::runningScore() const {
    if (gEnv->classicLayer == nullptr) {
        eng::log(
            "BriselPuzzlePendingTileManager::randTiles: no live classic board, drawing as "
            "for a score of 0");
        return 0;
    }
    return gEnv->classicLayer->score;
}

int BriselPuzzlePendingTileManager::drawGroup(int a) const {
    const int g = groupCount();
    if (g <= 4) return g > 0 ? std::rand() % g : -1;
    if (a < 2500) return std::rand() % (g - 4);
    if (a < 5000) return std::rand() % (g - 3);
    if (a < 10000) return std::rand() % (g - 2);
    if (a < 20000) return std::rand() % (g - 1);
    if (a < 30000) return std::rand() % g;
    // At the top the single cell becomes rare: it comes only through the small branch.
    if (std::rand() % 1000 <= 50) return std::rand() % g;
    return std::rand() % (g - 1) + 1;
}
