#pragma once
// A random player for long unattended runs (--autoplay SEED). Every few frames it looks at the
// screen as the state dump sees it and touches it as a player would: on a board it drags a
// waiting piece onto an empty cell (the game takes the drops that fit and puts the others back),
// now and then pauses, sends the app to the background and back, or leaves; it closes the how-to
// and rating pages, starts again or goes home from a finished game, and from the menu opens the
// next board, so that every board is played in turn. The same seed plays the same game.

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "shell/InputScript.h"
#include "shell/StateDump.h"

namespace shell {

class Autoplay {
public:
    explicit Autoplay(unsigned seed);

    // The events of this frame. `look` is asked for the screen only when the next action is due
    // (every 10 to 30 frames), since collecting it walks the whole scene.
    std::vector<InputEvent> eventsFor(int frame, const std::function<StateDump()>& look);

    int drags() const { return drags_; }
    int dragsTaken() const { return dragsTaken_; }
    int boardsOpened() const { return boardsOpened_; }
    // One line for the log at the end of a run.
    std::string summary() const;

private:
    void plan(int frame, const StateDump& screen);
    void press(int frame, const StateDump& screen, const std::string& widget);
    void dragPiece(int frame, const StateDump& screen);
    void touch(int frame, InputKind kind, float x, float y);
    void lifecycle(int frame, InputKind kind);
    int uniform(int low, int high);  // both ends included

    std::mt19937 random_;
    std::deque<InputEvent> pending_;  // the action under way, by frame
    int nextLook_ = 0;
    int actionsOnBoard_ = 0;
    int leaveAfter_ = 0;
    int nextBoard_ = 0;
    bool modeChosen_ = false;
    std::string lastScene_;
    // What the board showed before the last drag, to tell whether the drop was taken.
    std::vector<std::vector<std::optional<int>>> cellsBefore_;
    bool dragPending_ = false;
    int drags_ = 0;
    int dragsTaken_ = 0;
    int boardsOpened_ = 0;
};

}  // namespace shell
