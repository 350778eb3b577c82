#pragma once
// The cell under a finger: the cell centre nearest to the point, decided in whole numbers so that
// no processor, compiler or flag can turn a tie either way. Point and centres are taken to 1/256
// of a design unit (finer than a device pixel on any screen the game runs on), squared distances
// are compared exactly, and of two cells equally near the one offered first is kept: offered row
// by row from the top, the upper row and then the left column win.

#include <cstdint>

#include "engine/base/Geometry.h"

class NearestCell {
public:
    explicit NearestCell(eng::Vec2 point);

    // Keeps the cell when it is strictly nearer than the one kept so far.
    void offer(eng::Vec2 centre, int row, int col);

    // A cell was kept (none for a point that is not a number, which lies near nothing).
    bool found() const { return row_ >= 0; }
    // The kept cell lies closer than `distance` design units.
    bool closerThan(float distance) const;
    int row() const { return row_; }
    int col() const { return col_; }

private:
    bool valid_ = false;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
    std::int64_t best_ = 0;  // squared distance of the kept cell, in (1/256 unit)^2
    int row_ = -1;
    int col_ = -1;
};
