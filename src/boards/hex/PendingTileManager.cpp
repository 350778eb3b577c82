/*
 * Turns the drawn table of shapes into PendingTile records, numbered by their place in it, and
 * hands out pointers into that storage. init() must run first: before it, both lookups answer
 * null.
 */
#include "boards/hex/PendingTileManager.h"

#include <initializer_list>
#include <utility>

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
    // Frees the old records, so a second init() would leave pointers handed out before it
    // dangling.
    groups_.clear();
    int group = 0;
    for (const auto& shapes : kShapes) {
        std::vector<PendingTile> records;
        int variant = 0;
        for (const Rows& rows : shapes) {
            int table[PendingTile::kSize][PendingTile::kSize] = {};
            int i = 0;
            for (const char* row : rows) {
                // Reads exactly four characters of each row, and a shape may have at most four
                // rows.
                for (int j = 0; j < PendingTile::kSize; ++j) table[i][j] = row[j] == '#' ? 1 : 0;
                ++i;
            }
            PendingTile tile;
            tile.init(table);
            tile.group = group;
            tile.variant = variant++;
            records.push_back(tile);
        }
        groups_.push_back(std::move(records));
        ++group;
    }
}

int PendingTileManager::variantCount(int group) const {
    if (group < 0 || group >= groupCount()) return 0;
    return static_cast<int>(groups_[group].size());
}

const PendingTile* PendingTileManager::getTiles(int group, int variant) const {
    if (variant < 0 || variant >= variantCount(group)) return nullptr;
    return &groups_[group][variant];
}

const PendingTile* PendingTileManager::randTiles(RandomSource& random) const {
    if (groups_.empty()) return nullptr;
    // The group is drawn first, so shapes are not equally likely: with an even generator the
    // single cell comes 1 time in 6, but each of the first group's five entries 1 in 30. next()
    // must not be negative, as the remainder is used as an index.
    const int g = random.next() % groupCount();
    const int n = variantCount(g);
    if (n == 0) return nullptr;
    return &groups_[g][random.next() % n];
}
