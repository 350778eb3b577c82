#pragma once
// Seeding of the C library's generator, which every random draw of the game uses. Every reseed
// goes through seedRandom(), so a fixed seed (the desktop's --seed, tests) makes a run repeatable.

// Seeds srand with the current time in seconds, or with the fixed seed when one is set.
void seedRandom();

// From now on seedRandom() uses this seed instead of the time.
void setFixedRandomSeed(unsigned seed);

// Back to seeding with the time.
void clearFixedRandomSeed();
