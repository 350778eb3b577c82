#include "boards/Random.h"

#include <ctime>
#include <optional>

namespace {
std::optional<unsigned> fixedSeed;
}

RandomState::RandomState(unsigned seed) {
    initstate_r(seed, state_, sizeof state_, &data_);
}

void RandomState::seed(unsigned seed) {
    srandom_r(seed, &data_);
}

int RandomState::next() {
    int32_t value = 0;
    random_r(&data_, &value);
    return value;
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
