#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/GlibcRandom.h"
#include "app/Random.h"

namespace {

std::vector<int> draws() {
    std::vector<int> v;
    for (int i = 0; i < 5; ++i) v.push_back(std::rand());
    return v;
}

TEST(Random, FixedSeedMakesEveryReseedRepeatTheSameDraws) {
    setFixedRandomSeed(1234);
    seedRandom();
    std::vector<int> first = draws();
    seedRandom();
    EXPECT_EQ(draws(), first);

    // Seeding the C generator directly must give the same draws, so the seed is passed on
    // unchanged.
    std::srand(1234);
    EXPECT_EQ(draws(), first);

    setFixedRandomSeed(1235);
    seedRandom();
    EXPECT_NE(draws(), first);
    clearFixedRandomSeed();
}

}  // namespace

namespace {

#if defined(__GLIBC__)
// The web build (another C library) draws from GlibcRandom: it must give exactly what this C
// library's rand() gives for the same seed, or the browser would deal other pieces.
TEST(Random, OurCopyOfTheGnuSequenceDrawsWhatTheCLibraryDraws) {
    for (unsigned seed : {0u, 1u, 7u, 1234u, 2147483647u, 2147483648u, 4294967295u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        GlibcRandom ours(seed);
        int differing = 0;
        for (int i = 0; i < 2000; ++i) differing += ours.next() != std::rand() ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
    GlibcRandom again(5);
    again.next();
    again.reseed(1234);
    std::srand(1234);
    EXPECT_EQ(again.next(), std::rand()) << "a reseed starts the sequence over";
}
#endif

}  // namespace
