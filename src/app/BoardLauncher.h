#pragma once
// Starting a board the way the main menu's play button does, building the first scene, and the
// way back to the menu.

#include "state/BoardKinds.h"
#include "state/Navigation.h"

class GameManage;

namespace eng {
class Scene;
}

// Board modes, as kept in GameManage::gameMode: the boards' numbers.
enum BoardMode {
    kClassicBoard = static_cast<int>(BoardKind::Classic),
    kGemBoard = static_cast<int>(BoardKind::Gem),
    kHexBoard = static_cast<int>(BoardKind::Hex)
};

// Sets the game's gameMode and replaces the running scene with a 0.36 s fade to a scene named
// after the board ("classic", "gem", "hex") holding the board's layer, which is then the game's
// running board. The scene is built, after a
// reseed, at the middle of the fade, once the old scene has gone (at once when nothing runs);
// a board whose layer fails to set itself up leaves an empty scene. Answers false, and changes
// nothing, for a board that does not exist (yet: the app hands the catalogues over at launch). The
// game state must outlive the board.
bool startBoard(GameManage& game, int mode);

// The scene the app opens on: the main menu, in a scene named "menu".
eng::Scene* createFirstScene(GameManage& game);

// The scene a launch straight into a board opens on instead (the desktop's --start): an empty,
// unnamed scene for the board to fade in from, at the menu's effects volume. Nothing of the menu
// is built or decoded, nor its music started; the board comes in on the same frame as it would
// from the menu.
eng::Scene* createBlankFirstScene();

// A new main menu through the 0.36 s fade, built at its middle once the board has gone: every
// way back from a board.
void returnToMenu(GameManage& game);

// The app's navigation, which the game state hands to the menu and the boards: the two functions
// above.
class AppNavigation final : public Navigation {
public:
    bool startBoard(GameManage& game, int mode) override { return ::startBoard(game, mode); }
    void returnToMenu(GameManage& game) override { ::returnToMenu(game); }
};
