#include "boards/hex/PendingTileManager.h"

#include <initializer_list>

namespace {

// Each shape as its mask rows, top to bottom, '#' a cell. Where the cells sit inside the mask
// decides where they sit inside the draggable piece, so it is part of the shape.
using Rows = std::initializer_list<const char*>;
// Order matters: a group's place is the colour index of its cells and, with the variant, names the
// piece in saved games.
const std::initializer_list<std::initializer_list<Rows>> kShapes = {
    {{"..#.", ".#..", "..##", "...."},
     {".##.", "..#.", "..#.", "...."},
     {"..##", ".#.#", "....", "...."},
     {".#.#", ".##.", "....", "...."},
     {".##.", "..#.", "..#.", "...."}},  // the second shape again: it comes twice as often
    {{"..#.", ".##.", "...#", "...."},
     {".#..", ".##.", "..#.", "...."},
     {"...#", ".###", "....", "...."},
     {".##.", ".#..", ".#..", "...."},
     {".###", ".#..", "....", "...."}},
    {{"....", "..#.", "....", "...."}},  // the single cell
    {{"..#.", ".##.", "..#.", "...."},
     {"..##", ".##.", "....", "...."},
     {".##.", ".##.", "....", "...."}},
    {{".###", "..#.", "....", "...."},
     {"..#.", ".###", "....", "...."},
     {".##.", ".#..", "..#.", "...."},
     {"...#", ".##.", "..#.", "...."}},
    {{"...#", "..#.", "..#.", ".#.."},
     {".#..", ".#..", "..#.", "..#."},
     {"....", "####", "....", "...."}},
};

}  // namespace

void PendingTileManager::init() {
    build(kShapes, [](const Rows& rows, int(&mask)[PendingTile::kSize][PendingTile::kSize]) {
        int i = 0;
        for (const char* row : rows) {
            for (int j = 0; j < PendingTile::kSize; ++j) mask[i][j] = row[j] == '#' ? 1 : 0;
            ++i;
        }
    });
}

const PendingTile* PendingTileManager::randTiles(RandomSource& random) const {
    if (groupCount() == 0) return nullptr;
    return variantOf(random.next() % groupCount(), random);
}
