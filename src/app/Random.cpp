#include "app/Random.h"

#include <cstdlib>
#include <ctime>
#include <optional>

#include "app/GlibcRandom.h"

namespace {
std::optional<unsigned> fixedSeed;

#if !defined(__GLIBC__)
// Where the C library's generator is not the GNU one (the web build), the game draws from the
// GNU sequence of our own, so a seed deals the same game everywhere.
GlibcRandom& portableSequence() {
    static GlibcRandom sequence;
    return sequence;
}
#endif

void seedGame(unsigned seed) {
#if defined(__GLIBC__)
    std::srand(seed);
#else
    portableSequence().reseed(seed);
#endif
}
}  // namespace

int CLibraryRandom::next() {
#if defined(__GLIBC__)
    return std::rand();
#else
    return portableSequence().next();
#endif
}

void seedRandom() {
    if (fixedSeed) {
        seedGame(*fixedSeed);
    } else {
        seedGame(static_cast<unsigned>(std::time(nullptr)));
    }
}

void setFixedRandomSeed(unsigned seed) {
    fixedSeed = seed;
}

void clearFixedRandomSeed() {
    fixedSeed.reset();
}
