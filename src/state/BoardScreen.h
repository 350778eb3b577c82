#pragma once
// What the rest of the game asks of the board screen being played, whichever board it is: a
// fresh game in place and its game in progress written into the saved records (the overlays,
// the shutdown), what it shows (the state dump), and whether it is on screen. Every board layer
// answers it. The board on screen is the one in the RunningBoard slot.

#include "state/BoardState.h"

class RunningBoard;

class BoardScreen {
public:
    BoardScreen() = default;
    BoardScreen(const BoardScreen&) = delete;
    BoardScreen& operator=(const BoardScreen&) = delete;
    // A screen that goes leaves the slot it is shown in empty.
    virtual ~BoardScreen();

    virtual void restart() = 0;
    virtual void saveMatrixData() = 0;
    virtual BoardState boardState() const = 0;
    // Its layer is in a running scene.
    virtual bool isOnScreen() const = 0;

private:
    friend class RunningBoard;
    RunningBoard* shownIn_ = nullptr;
};

// The one board on screen: set by the launcher as it shows a board, read by the shutdown (which
// has it save its game) and by the state dump. Empty while no board lives. The app owns it.
class RunningBoard {
public:
    RunningBoard() = default;
    RunningBoard(const RunningBoard&) = delete;
    RunningBoard& operator=(const RunningBoard&) = delete;
    ~RunningBoard() { leave(); }

    // The board on screen from now on, in place of the one before.
    void show(BoardScreen& board) {
        leave();
        board_ = &board;
        board.shownIn_ = this;
    }
    BoardScreen* board() const { return board_; }

private:
    friend class BoardScreen;
    void leave() {
        if (board_ != nullptr) board_->shownIn_ = nullptr;
        board_ = nullptr;
    }

    BoardScreen* board_ = nullptr;
};

inline BoardScreen::~BoardScreen() {
    if (shownIn_ != nullptr) shownIn_->leave();
}
