#pragma once
// Seeding of the C library's generator, which every random draw of the game uses. Every reseed
// goes through seedRandom(), so a fixed seed (the desktop's --seed, tests) makes a run repeatable.
// The draws themselves take a RandomSource, so a test can hand in numbers of its own.

#include <cstdlib>

// Seeds srand with the current time in seconds, or with the fixed seed when one is set.
void seedRandom();

// From now on seedRandom() uses this seed instead of the time.
void setFixedRandomSeed(unsigned seed);

// Back to seeding with the time.
void clearFixedRandomSeed();

// Where a draw gets its numbers: values from 0 to RAND_MAX, like rand().
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next() = 0;
};

// The C library's generator, as seeded by seedRandom(): what the game draws from. Where the C
// library is not the GNU one, its sequence (GlibcRandom.h), so a seed deals the same everywhere.
class CLibraryRandom : public RandomSource {
public:
    int next() override;
};
