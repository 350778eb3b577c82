#pragma once
// The boards' piece catalogues as values, built as they are made. The app makes them once at
// launch and keeps them while it lives; the board screens it starts refer to them.

#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/gem/GemPendingTileManager.h"
#include "boards/hex/PendingTileManager.h"

struct BoardCatalogues {
    BoardCatalogues() {
        classic.init();
        gem.init();
        hex.init();
    }

    BriselPuzzlePendingTileManager classic;
    GemPendingTileManager gem;
    PendingTileManager hex;
};
