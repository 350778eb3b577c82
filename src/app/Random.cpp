/*
 * Seeds rand() from a stored seed if there is one, otherwise from the clock.
 */
#include "app/Random.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {
// Optional rather than a plain number, so 0 is a usable seed.
std::optional<unsigned> fixedSeed;
}

void seedRandom() {
    if (fixedSeed) {
        std::srand(*fixedSeed);
    } else {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    }
}

void setFixedRandomSeed(unsigned seed) {
    fixedSeed = seed;
}

void clearFixedRandomSeed() {
    fixedSeed.reset();
}
