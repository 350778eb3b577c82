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
    groups_.clear();
    int group = 0;
    for (const auto& shapes : kShapes) {
        std::vector<SquarePendingTile> records;
        int variant = 0;
        for (const Cells& cells : shapes) {
            int table[kShapeSize][kShapeSize] = {};
            for (const auto& [i, j] : cells) table[i][j] = 1;
            SquarePendingTile tile;
            tile.init(table);
            tile.group = group;
            tile.variant = variant++;
            records.push_back(tile);
        }
        groups_.push_back(std::move(records));
        ++group;
    }
}

int SquareTileCatalogue::variantCount(int group) const {
    if (group < 0 || group >= groupCount()) return 0;
    return static_cast<int>(groups_[group].size());
}

const SquarePendingTile* SquareTileCatalogue::getTiles(int group, int variant) const {
    if (variant < 0 || variant >= variantCount(group)) return nullptr;
    return &groups_[group][variant];
}

const SquarePendingTile* SquareTileCatalogue::randTiles(int score, RandomSource& random) const {
    // The larger shapes open with the score scaled by a random factor below 1, so they come
    // gradually rather than at one fixed score.
    float f = static_cast<float>(random.next() % 1000) / 1000.0f;
    int a = static_cast<int>(static_cast<float>(score) * f);
    int g = drawGroup(a, random);
    int n = variantCount(g);
    if (n == 0) return nullptr;
    return &groups_[g][random.next() % n];
}
