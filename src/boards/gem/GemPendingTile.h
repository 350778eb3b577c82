#pragma once
// One gem piece shape: the square boards' shape record.

#include "boards/square/SquarePendingTile.h"

using GemPendingTile = SquarePendingTile;
