#pragma once
// One classic piece shape: the square boards' shape record.

#include "boards/square/SquarePendingTile.h"

using BriselPuzzlePendingTile = SquarePendingTile;
