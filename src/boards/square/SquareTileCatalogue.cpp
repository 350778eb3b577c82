#include "boards/square/SquareTileCatalogue.h"

#include <initializer_list>
#include <utility>

namespace {

using Cells = std::initializer_list<std::pair<int, int>>;

// The shapes group by group; the position inside the 5 × 5 mask decides where the cells sit
// inside the draggable piece, so it is part of each shape.
const std::initializer_list<std::initializer_list<Cells>> kShapes = {
    {{{1, 2}}},                                                            // single cell
    {{{1, 1}, {1, 2}}, {{0, 2}, {1, 2}}},                                  // two
    {{{1, 1}, {1, 2}, {1, 3}}, {{0, 2}, {1, 2}, {2, 2}}},                  // three
    {{{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},  // four
    {{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},  // five
    {{{0, 1}, {0, 2}, {1, 1}}, {{0, 1}, {0, 2}, {1, 2}}},  // small corners
    {{{0, 1}, {0, 2}, {1, 1}, {1, 2}}},                    // 2 × 2 square
    {{{0, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}},             // large corners
     {{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}},
     {{0, 3}, {1, 3}, {2, 1}, {2, 2}, {2, 3}},
     {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {2, 1}}},
    {{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}},  // 3 × 3 square
    {{{0, 1}, {1, 1}, {1, 2}, {2, 1}}},                                          // T
    {{{0, 1}, {0, 2}, {1, 1}, {2, 1}, {2, 2}}},                                  // C
    {{{0, 2}, {1, 1}, {1, 2}, {1, 3}, {2, 2}}},                                  // plus
};

}  // namespace

void SquareTileCatalogue::init() {
    build(kShapes, [](const Cells& cells, int(&mask)[kShapeSize][kShapeSize]) {
        for (const auto& [i, j] : cells) mask[i][j] = 1;
    });
}

const SquarePendingTile* SquareTileCatalogue::randTiles(int score, RandomSource& random) const {
    // The larger shapes open with the score scaled by a random factor below 1, so they come
    // gradually rather than at one fixed score.
    float f = static_cast<float>(random.next() % 1000) / 1000.0f;
    int a = static_cast<int>(static_cast<float>(score) * f);
    return variantOf(drawGroup(a, random), random);
}
