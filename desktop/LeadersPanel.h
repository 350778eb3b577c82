#pragma once
// The desktop's leaderboard (showLeaderboards): there is no phone game service here, so a small
// panel shows the best score of each board as this player's records hold them. Its close
// button, or the back key, Backspace or Enter, closes it.

#include "desktop/ModalDialog.h"

class GameManage;

namespace desktop {

class LeadersPanel : public ModalDialog {
public:
    static constexpr const char* kName = "leaders";

    // Opens the panel over the running scene, unless it is open already; false (logged) when
    // it cannot be shown.
    static bool show(GameManage& game);

protected:
    void onKey(eng::KeyCode code) override;

private:
    explicit LeadersPanel(GameManage& game) : game_(game) {}
    bool init() override;
    void leave();

    GameManage& game_;
};

}  // namespace desktop
