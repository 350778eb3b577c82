#pragma once
// The pause overlay of every board: resume, restart the board, leave to the main menu (the game
// stays saved), and the music and sound switches. The board beneath gets no touches while it is
// shown; nothing else stops. The board has saved its game before opening it.

#include "screens/OverlayLayer.h"

namespace eng::ui {
enum class TouchEventType;
}

class BriselPauseLayer : public OverlayLayer {
public:
    // Both must outlive the overlay, which the board adds as its own child.
    static BriselPauseLayer* create(GameManage& game, BoardScreen& board);

    void onBtnClose(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnRestart(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnLeaveGame(eng::Ref* sender, eng::ui::TouchEventType type);

protected:
    BriselPauseLayer(GameManage& game, BoardScreen& board) : OverlayLayer(game, board) {}
    void LoadLayout() override;
};
