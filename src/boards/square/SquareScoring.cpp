/*
 * Turns a line count into points, banner and sound; two lines with four cells score 10 * (2 * 15 +
 * 4) = 340.
 */
#include "boards/square/SquareScoring.h"

#include <algorithm>

int placementPoints(int lines, int cells) {
    if (lines <= 0) return 10 * cells;
    return 10 * (lines * (5 * lines + 5) + cells);
}

int praiseBannerFor(int lines) {
    return lines >= 3 ? std::min(lines - 1, 5) : 0;
}

std::string explodeSoundFor(int lines) {
    if (lines <= 0) return {};
    return "Explode" + std::to_string(std::min(lines, 5)) + ".mp3";
}
