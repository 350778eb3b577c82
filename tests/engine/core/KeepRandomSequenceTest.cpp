#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/base/KeepRandomSequence.h"

namespace {

std::vector<int> draws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(std::rand());
    return out;
}

// What a sound server's client does when it connects: reseeds and draws for itself.
void reseedAndDraw() {
    std::srand(12345);
    draws(7);
}

TEST(KeepRandomSequence, ASeedingInsideLeavesTheSequenceWhereItStood) {
    std::srand(42);
    draws(3);
    const std::vector<int> expected = draws(5);

    std::srand(42);
    draws(3);
    {
        eng::KeepRandomSequence keep;
        reseedAndDraw();
    }
    EXPECT_EQ(draws(5), expected);

    // Without it the sequence is lost: the case above would see this.
    std::srand(42);
    draws(3);
    reseedAndDraw();
    EXPECT_NE(draws(5), expected);
}

}  // namespace
