/*
 * Checks that seedRandom, while a fixed seed is set, restarts std::rand from exactly that number.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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
