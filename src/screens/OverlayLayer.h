#pragma once
// What the pause and game-over overlays share: the dimming mask over the board (z-order 30),
// a touch blocker that claims and swallows every touch reaching it, the panel's layout at
// z-order 40 centred on the screen, the sound switches, and the ways back to the board or the
// main menu. Built when the overlay enters the stage (InitMenu), which then loads its layout.

#include "engine/scene/Layer.h"
#include "screens/SoundSwitches.h"

class BoardScreen;
class GameManage;

namespace eng {
class Sprite;
}

class OverlayLayer : public eng::Layer {
public:
    // The dimming mask's image.
    static constexpr const char* kMaskImage = "layermask.png";

    void onEnter() override;

protected:
    // Both must outlive the overlay: the overlay is a child of the board screen.
    OverlayLayer(GameManage& game, BoardScreen& board)
        : game_(game), board_(board), switches_(game) {}

    // The mask and the touch blocker, then LoadLayout.
    void InitMenu();
    virtual void LoadLayout() = 0;

    // Loads the panel's layout at z-order 40, placed for the 720 × 1280 design; null (logged)
    // when it cannot be loaded.
    eng::Node* loadPanel(const std::string& file);
    void showMask(bool shown);
    // The main menu through the 0.36 s fade.
    void leaveToMenu();

    GameManage& game() const { return game_; }
    BoardScreen& board() const { return board_; }
    SoundSwitches& switches() { return switches_; }

private:
    GameManage& game_;
    BoardScreen& board_;
    SoundSwitches switches_;
    eng::Sprite* mask_ = nullptr;
    bool built_ = false;
};
