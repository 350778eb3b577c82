#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "boards/Random.h"

namespace {

std::vector<int> draws(RandomSource& random, int n = 5) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(random.next());
    return v;
}

std::vector<int> cLibraryDraws(unsigned seed, int n) {
    std::srand(seed);
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(std::rand());
    return v;
}

// A saved --seed deals what it dealt when the game drew from glibc's rand(): the same numbers,
// seed for seed (seeds past 2^31 too, which glibc takes as negative), far past the warm-up.
TEST(Random, ASeedGivesTheNumbersSrandAndRandGive) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "rand() here is not glibc's";
#endif
    for (unsigned seed :
         {0u, 1u, 5u, 2024u, 4242u, 123456789u, 2147483647u, 2147483648u, UINT_MAX}) {
        RandomState fresh(seed);
        EXPECT_EQ(draws(fresh, 1000), cLibraryDraws(seed, 1000)) << "seed " << seed;
        RandomState reseeded(77);
        draws(reseeded, 10);
        reseeded.seed(seed);
        EXPECT_EQ(draws(reseeded, 1000), cLibraryDraws(seed, 1000)) << "reseeded to " << seed;
    }
}

// What a sound server's client library does when the audio device opens: it seeds rand() and
// draws for itself. The game's sequence goes on where it stood.
TEST(Random, SeedingTheCLibraryInBetweenLeavesTheGamesSequence) {
    RandomState uninterrupted(42);
    draws(uninterrupted, 3);
    const std::vector<int> expected = draws(uninterrupted);

    gameRandom().seed(42);
    GameRandom random;
    draws(random, 3);
    std::srand(12345);
    for (int i = 0; i < 7; ++i) std::rand();
    EXPECT_EQ(draws(random), expected);
}

TEST(Random, FixedSeedMakesEveryReseedRepeatTheSameDraws) {
    GameRandom random;
    setFixedRandomSeed(1234);
    seedRandom();
    std::vector<int> first = draws(random);
    seedRandom();
    EXPECT_EQ(draws(random), first);

    gameRandom().seed(1234);
    EXPECT_EQ(draws(random), first);

    setFixedRandomSeed(1235);
    seedRandom();
    EXPECT_NE(draws(random), first);
    clearFixedRandomSeed();
}

}  // namespace
