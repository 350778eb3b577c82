#pragma once
// The game's random numbers. Every piece the boards deal is drawn from one generator that the
// game owns, glibc's random_r over a state held here: nothing else in the process moves it (a
// sound server's client library seeds the C library's rand() when it connects). Seeded with s it
// gives exactly the numbers srand(s) and rand() give, so a --seed deals the pieces it always did.
// Main thread only, like every draw of the game.
//
// Every reseed goes through seedRandom(), so a fixed seed (the desktop's --seed, tests) makes a
// run repeatable. The draws themselves take a RandomSource, so a test can hand in numbers of its
// own.

#include <cstdlib>

// Where a draw gets its numbers: values from 0 to RAND_MAX, like rand().
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next() = 0;
};

// A generator with a state of its own: the C library's additive generator (the one rand() uses,
// with the same 128-byte state), run by random_r.
class RandomState : public RandomSource {
public:
    explicit RandomState(unsigned seed = 1);
    // The state holds pointers into itself.
    RandomState(const RandomState&) = delete;
    RandomState& operator=(const RandomState&) = delete;

    void seed(unsigned seed);
    int next() override;

private:
    char state_[128];
    random_data data_{};
};

// The generator every board draws from.
RandomState& gameRandom();

// Seeds gameRandom() with the current time in seconds, or with the fixed seed when one is set.
void seedRandom();

// From now on seedRandom() uses this seed instead of the time.
void setFixedRandomSeed(unsigned seed);

// Back to seeding with the time.
void clearFixedRandomSeed();

// What a board holds to draw its pieces: the numbers of gameRandom().
class GameRandom : public RandomSource {
public:
    int next() override { return gameRandom().next(); }
};
