#pragma once
// The ways between the screens (a board started from the menu, the way back to the menu), as the
// app takes them. The menu and the boards only know this interface; the app implements it and
// hands it to the game state at launch, so they never reach up into the app.

class GameManage;

class Navigation {
public:
    Navigation() = default;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;
    virtual ~Navigation() = default;

    // Starts the board of the mode in place of the running scene; false, changing nothing, for a
    // board that does not exist.
    virtual bool startBoard(GameManage& game, int mode) = 0;
    // Replaces the running scene with a new main menu.
    virtual void returnToMenu(GameManage& game) = 0;
};

// Through the navigation the app handed to the game state. Without one (the game state was never
// handed one), a log line says so and the running scene stays: false for the board.
bool navigateToBoard(GameManage& game, int mode);
void navigateToMenu(GameManage& game);
