#pragma once
// What every board's screen does the same way, whatever its grid: the game state and the board's
// kind it plays for, the score counter climbing towards the score with the new-best cheer, the
// delayed steps that a new game drops, the saved game erased for a fresh game or a verdict, and
// the game-over overlay. The boards' screens (SquareBoardLayer, GameLayer) derive from it through
// BoardLayer, which adds the waiting pieces and the touch routing.

#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "state/BoardKinds.h"
#include "state/BoardScreen.h"

class GameManage;

namespace eng::ui {
class TextAtlas;
enum class TouchEventType;
}  // namespace eng::ui

class BoardLayerBase : public eng::LayerColor, public BoardScreen {
public:
    int shownScore() const { return shownScore_; }
    bool isOnScreen() const override { return isRunning(); }

protected:
    // The kind says where the board's game is saved and which best score it plays for.
    BoardLayerBase(GameManage& game, BoardKind kind) : game_(game), kind_(kind) {}

    GameManage& game() const { return game_; }
    BoardKind kind() const { return kind_; }
    void playSound(const std::string& file) const;

    // Runs fn after a delay, unless a new game has begun by then.
    void runAfter(float seconds, std::function<void()> fn);
    // A game is shown from the start or resumed: delayed steps of the one before are dropped,
    // and the counter and labels show its score and the best.
    void beginShownGame(int score);
    // One frame of the counter: it climbs a few points towards the score (the label pulsing
    // while it counts, on a board that pulses it), and the first time in a game that it passes
    // a best above 0 the cheer plays.
    void countTowards(int score, bool pulse);
    // The running score has just passed the best for the first time in this game.
    virtual void onBestPassed() {}
    // The saved game goes (its cells, pieces and score) and the records are written.
    void eraseSavedGame();
    // A verdict: the finished game must not come back and its score must not be lost, so the
    // saved game is erased and the scores recorded at once, before anything can interrupt the
    // ending.
    void recordVerdict(int score);
    // After the verdict's grey wave has begun: its sound, then the overlay `overlayAfter`
    // seconds later.
    void endAfterVerdict(float overlayAfter);
    void showGameOver();
    // The pause and menu buttons: the game is kept, then the pause overlay opens or the menu
    // comes back. Only a touch that ends on the button counts.
    void pauseButton(eng::ui::TouchEventType type);
    void menuButton(eng::ui::TouchEventType type);
    // As a board opens: the banner advertisement shows, and the music stops.
    static void showAdvertAndStopMusic();

    static constexpr int kCheerZ = 100;     // the new-best cheer
    static constexpr int kOverlayZ = 1000;  // the game-over overlay, above every effect

    eng::ui::TextAtlas* curScoreLabel_ = nullptr;
    eng::ui::TextAtlas* bestScoreLabel_ = nullptr;
    int shownScore_ = 0;
    bool newRecordShown_ = false;

private:
    GameManage& game_;
    const BoardKind kind_;
    unsigned gameSerial_ = 0;  // counts games begun on this layer
};
