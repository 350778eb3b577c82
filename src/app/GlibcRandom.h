#pragma once
// The sequence the GNU C library's rand() gives after srand(seed) (its default additive
// generator: 31 words, taps 3 and 31, seeded through the minimal-standard generator, the first
// 310 values dropped), reproduced here for where the C library is another (the web build's
// musl): the same seed deals the same pieces on the desktop and in the browser.

#include <array>
#include <cstdint>

class GlibcRandom {
public:
    explicit GlibcRandom(unsigned seed = 1) { reseed(seed); }
    void reseed(unsigned seed);
    // 0 to 2^31 - 1, as rand().
    int next();

private:
    std::array<uint32_t, 31> state_{};
    int front_ = 3;
    int rear_ = 0;
};
