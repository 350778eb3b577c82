/*
 * Both functions look up the Navigation in the game state at each call, so one handed over later
 * is used from then on.
 */
#include "state/Navigation.h"

#include "engine/base/Log.h"
#include "state/GameManage.h"

bool navigateToBoard(GameManage& game, int mode) {
    if (Navigation* navigation = game.navigation()) return navigation->startBoard(game, mode);
    eng::log("navigation: no way between the screens was handed over; board %d is not started",
             mode);
    // The same false startBoard gives for an unknown mode; only the log tells them apart.
    return false;
}

void navigateToMenu(GameManage& game) {
    if (Navigation* navigation = game.navigation()) {
        navigation->returnToMenu(game);
        return;
    }
    eng::log("navigation: no way between the screens was handed over; the menu is not opened");
}
