#include "app/GlibcRandom.h"

#include <cstddef>

void GlibcRandom::reseed(unsigned seed) {
    if (seed == 0) seed = 1;
    // As the C library does it: the seed as a signed 32-bit word, each next word from the last
    // by the minimal-standard generator (16807 * word mod 2^31 - 1, without overflow).
    int32_t word = static_cast<int32_t>(seed);
    state_[0] = static_cast<uint32_t>(word);
    for (std::size_t i = 1; i < state_.size(); ++i) {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        int64_t next = 16807 * lo - 2836 * hi;
        if (next < 0) next += 2147483647;
        word = static_cast<int32_t>(next);
        state_[i] = static_cast<uint32_t>(word);
    }
    front_ = 3;
    rear_ = 0;
    for (int i = 0; i < 310; ++i) next();
}

int GlibcRandom::next() {
    const uint32_t value = state_[front_] += state_[rear_];
    front_ = (front_ + 1) % 31;
    rear_ = (rear_ + 1) % 31;
    return static_cast<int>(value >> 1);
}
