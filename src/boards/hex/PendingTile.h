#pragma once
// One piece shape of the hexagonal board: a 4 × 4 mask with its place in the catalogue.

#include "boards/rules/PieceMask.h"

using PendingTile = PieceMask<4>;
