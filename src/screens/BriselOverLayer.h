#pragma once
// The game-over overlay of every board: the final score counts up from 0 (pulsing while it
// counts) beside the best score of the board played, the best scores are reported, a full-screen
// advertisement is asked for, the closing jingle plays; then leaderboard, play again, share,
// home and the sound switches. After a good game it may open the rate prompt on the frame the
// count arrives. The back key leads to the main menu.

#include "screens/OverlayLayer.h"

namespace eng::ui {
class TextAtlas;
enum class TouchEventType;
}  // namespace eng::ui

class BriselOverLayer : public OverlayLayer {
public:
    // Both must outlive the overlay, which the board adds as its own child. The final score is
    // the game state's TotalScore, and the best scores already include it.
    static BriselOverLayer* create(GameManage& game, BoardScreen& board);

    void update(float dt) override;

    void onBtnLeader(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnRestart(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnShare(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnLeaveGame(eng::Ref* sender, eng::ui::TouchEventType type);

    // Points the count adds each frame for a final score: a fiftieth, but at least 6 below 450.
    static int countStep(int finalScore);
    int shownScore() const { return shownScore_; }

protected:
    BriselOverLayer(GameManage& game, BoardScreen& board) : OverlayLayer(game, board) {}
    void LoadLayout() override;

private:
    void reportBestScores() const;
    void onKeyReleased(int code);
    void countArrived();

    eng::ui::TextAtlas* scoreLabel_ = nullptr;
    int shownScore_ = 0;
    int step_ = 6;
};
