#pragma once
// The score table and the effects chosen by the number of lines one placement completes.

#include <string>

// Points for placing a piece of `cells` cells that completes `lines` full lines:
// 10 per cell, plus 50 L (L + 1) for L lines.
int placementPoints(int lines, int cells);

// Praise banner number for L lines (L - 1, at most 5), or 0 when there is none (L < 3).
int praiseBannerFor(int lines);

// Explosion sound for L lines ("Explode1.mp3" ... "Explode5.mp3"), empty for 0.
std::string explodeSoundFor(int lines);

// The running counter on screen climbs this many points a frame towards the score.
constexpr int kCounterStep = 3;
