/*
 * Copies a mask in and reads it back, taking values above 0 as cells.
 */
#include "boards/hex/PendingTile.h"

void PendingTile::init(const int table[kSize][kSize]) {
    for (int i = 0; i < kSize; ++i) {
        for (int j = 0; j < kSize; ++j) mask[i][j] = table[i][j];
    }
}

int PendingTile::cellCount() const {
    int n = 0;
    for (const auto& row : mask) {
        for (int v : row) n += v > 0 ? 1 : 0;
    }
    return n;
}

// Rows come before columns: "..#." over ".#.." gives {0, 2}, not the leftmost cell.
std::optional<HexCell> PendingTile::firstCell() const {
    for (int i = 0; i < kSize; ++i) {
        for (int j = 0; j < kSize; ++j) {
            if (mask[i][j] > 0) return HexCell{i, j};
        }
    }
    return std::nullopt;
}
