#pragma once
// One piece shape of a square board: a 5 × 5 mask of cells with its place in the catalogue.

#include "boards/rules/PieceMask.h"

constexpr int kShapeSize = 5;

using SquarePendingTile = PieceMask<kShapeSize>;
