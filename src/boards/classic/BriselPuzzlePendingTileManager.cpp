#include "boards/classic/BriselPuzzlePendingTileManager.h"

int BriselPuzzlePendingTileManager::drawGroup(int a, RandomSource& random) const {
    const int g = groupCount();
    if (g <= 4) return g > 0 ? random.next() % g : -1;
    if (a < 2500) return random.next() % (g - 4);
    if (a < 5000) return random.next() % (g - 3);
    if (a < 10000) return random.next() % (g - 2);
    if (a < 20000) return random.next() % (g - 1);
    if (a < 30000) return random.next() % g;
    // At the top the single cell becomes rare: it comes only through the small branch.
    if (random.next() % 1000 <= 50) return random.next() % g;
    return random.next() % (g - 1) + 1;
}
