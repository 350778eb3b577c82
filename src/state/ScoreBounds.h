#pragma once
// The range every score is kept in: a saved or running score is never below 0 and never above
// kScoreCeiling, a score no real game reaches (a placement scores at most a few thousand
// points). Points added to a score stop at the ceiling instead of wrapping round.

#include <algorithm>
#include <cstdint>

inline constexpr int kScoreCeiling = 999'999'999;

constexpr int boundedScore(int64_t score) {
    return static_cast<int>(std::clamp<int64_t>(score, 0, kScoreCeiling));
}

constexpr int addPoints(int score, int points) {
    return boundedScore(static_cast<int64_t>(score) + points);
}
