#include "boards/NearestCell.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStepsPerUnit = 256.0;
// Coordinates held within 2^20 units: squared distances of 2^28 steps stay far inside 64 bits,
// and a point that far out is far from every cell either way.
constexpr double kFarthest = 1048576.0;

// A coordinate in 1/256 units, rounded to the nearest (a float times 256 is exact, and llround
// rounds the same on every processor).
std::int64_t steps(float v) {
    const double held = std::clamp(static_cast<double>(v), -kFarthest, kFarthest);
    return std::llround(held * kStepsPerUnit);
}

}  // namespace

NearestCell::NearestCell(eng::Vec2 point)
    : valid_(std::isfinite(point.x) && std::isfinite(point.y)),
      x_(valid_ ? steps(point.x) : 0),
      y_(valid_ ? steps(point.y) : 0) {}

void NearestCell::offer(eng::Vec2 centre, int row, int col) {
    if (!valid_ || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    const std::int64_t dx = steps(centre.x) - x_;
    const std::int64_t dy = steps(centre.y) - y_;
    const std::int64_t d = dx * dx + dy * dy;
    if (found() && d >= best_) return;
    best_ = d;
    row_ = row;
    col_ = col;
}

bool NearestCell::closerThan(float distance) const {
    if (!found() || !(distance > 0.0f)) return false;
    const std::int64_t limit = steps(distance);
    return best_ < limit * limit;
}
