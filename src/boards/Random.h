#pragma once
// The game's random numbers. Every piece the boards deal is drawn from one generator that the
// game owns, with its state held here: nothing else in the process moves it (a sound server's
// client library seeds the C library's rand() when it connects). It is glibc's rand(), written
// out (random_r and its state are glibc's own: the web build's and the phone's C libraries have
// neither), so seeded with s it gives exactly the numbers srand(s) and rand() give on the desktop,
// and a --seed deals the pieces it always did. Main thread only, like every draw of the game.
//
// Every reseed goes through seedRandom(), so a fixed seed (the desktop's --seed, tests) makes a
// run repeatable. The draws themselves take a RandomSource, so a test can hand in numbers of its
// own.

#include <array>
#include <cstdint>

// Where a draw gets its numbers: values from 0 to 2^31 - 1, like glibc's rand().
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next() = 0;
};

// A generator with a state of its own: glibc's default one (srandom and random over its 128-byte
// state), an additive feedback generator over 31 words, each new word the sum of the words 31
// and 3 places back.
class RandomState : public RandomSource {
public:
    explicit RandomState(unsigned seed = 1) { this->seed(seed); }

    void seed(unsigned seed);
    int next() override;

private:
    static constexpr int kWords = 31;
    static constexpr int kSeparation = 3;
    std::array<std::uint32_t, kWords> words_{};
    int front_ = kSeparation;
    int rear_ = 0;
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
