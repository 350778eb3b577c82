#include "boards/gem/GemPendingTileManager.h"

int GemPendingTileManager::drawGroup(int a, RandomSource& random) const {
    const int g = groupCount();
    if (g <= 4) return g > 0 ? random.next() % g : -1;
    // Each band opens one more of the last four groups; the top band draws from all of them
    // evenly, the single cell included.
    if (a < 2500) return random.next() % (g - 4);
    if (a < 5000) return random.next() % (g - 3);
    if (a < 10000) return random.next() % (g - 2);
    if (a < 30000) return random.next() % (g - 1);
    return random.next() % g;
}
