#pragma once
// The saved scores every board's record test loads, and what each must read as: brought into
// 0 to the ceiling, whatever the store held.

#include <climits>

#include "state/ScoreBounds.h"

namespace testing_support {

struct SavedScoreCase {
    int saved;
    int loaded;
};

inline constexpr SavedScoreCase kSavedScoreCases[] = {
    {INT_MIN, 0},
    {-1, 0},
    {0, 0},
    {1234, 1234},
    {kScoreCeiling - 1, kScoreCeiling - 1},
    {kScoreCeiling, kScoreCeiling},
    {kScoreCeiling + 1, kScoreCeiling},
    {INT_MAX - 5, kScoreCeiling},
    {INT_MAX, kScoreCeiling},
};

}  // namespace testing_support
