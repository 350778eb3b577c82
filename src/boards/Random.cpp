#include "boards/Random.h"

#include <ctime>
#include <optional>

namespace {
std::optional<unsigned> fixedSeed;
}

void RandomState::seed(unsigned seed) {
    // As glibc seeds: 0 is taken as 1, the words are filled by the minimal standard generator
    // (16807 x mod 2^31 - 1, from the seed taken as a signed 32-bit word, as glibc takes it), and
    // the first 310 numbers are thrown away.
    if (seed == 0) seed = 1;
    words_[0] = seed;
    auto word = static_cast<std::int32_t>(seed);
    for (int i = 1; i < kWords; ++i) {
        const long hi = word / 127773;
        const long lo = word % 127773;
        word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        words_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < 10 * kWords; ++i) next();
}

int RandomState::next() {
    const std::uint32_t value = words_[front_] += words_[rear_];
    front_ = front_ + 1 == kWords ? 0 : front_ + 1;
    rear_ = rear_ + 1 == kWords ? 0 : rear_ + 1;
    return static_cast<int>(value >> 1);  // the lowest bit is the least random
}

RandomState& gameRandom() {
    static RandomState generator;
    return generator;
}

void seedRandom() {
    gameRandom().seed(fixedSeed ? *fixedSeed : static_cast<unsigned>(std::time(nullptr)));
}

void setFixedRandomSeed(unsigned seed) {
    fixedSeed = seed;
}

void clearFixedRandomSeed() {
    fixedSeed.reset();
}
