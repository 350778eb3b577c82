#pragma once
// The piece catalogue shared by the square boards: 20 shapes in 12 groups, and the random draw
// that opens the larger shapes (the last four groups) only as the running score grows. Boards
// differ only in where the running score comes from and in the score bands of the draw.

#include <vector>

#include "boards/square/SquarePendingTile.h"

class SquareTileCatalogue {
public:
    SquareTileCatalogue() = default;  // empty until init()
    virtual ~SquareTileCatalogue() = default;
    SquareTileCatalogue(const SquareTileCatalogue&) = delete;
    SquareTileCatalogue& operator=(const SquareTileCatalogue&) = delete;

    // Builds the table of shapes; a second call rebuilds the same table.
    void init();

    // The record at (group, variant), or null when either is out of range.
    const SquarePendingTile* getTiles(int group, int variant) const;

    // A random shape for the running score of the live board (null only when empty).
    const SquarePendingTile* randTiles() const { return drawForScore(runningScore()); }

    // The draw itself, for a given score; uses the C library's rand().
    const SquarePendingTile* drawForScore(int score) const;

    int groupCount() const { return static_cast<int>(groups_.size()); }
    int variantCount(int group) const;

protected:
    // Running score of the board this catalogue serves; 0 when no board is live.
    virtual int runningScore() const = 0;
    // Group for the scaled score a (a draw may call rand() itself); may answer out of range.
    virtual int drawGroup(int a) const = 0;

private:
    std::vector<std::vector<SquarePendingTile>> groups_;
};
