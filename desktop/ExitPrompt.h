#pragma once
// The desktop's exit prompt, the answer to the menu's back key (showExit): "Leave Brisel
// Puzzle?" with Quit and Play on. Quit (or the Y key) leaves; Play on (or N, Escape,
// Backspace or Enter) closes the prompt, so that a key pressed by habit never ends the game.

#include <functional>

#include "desktop/ModalDialog.h"

class GameManage;

namespace desktop {

class ExitPrompt : public ModalDialog {
public:
    static constexpr const char* kName = "exit";

    // Opens the prompt over the running scene, unless it is open already. Without a scene or
    // the prompt's layout, quit is called at once (logged), as the back key did before.
    static void ask(GameManage& game, const std::function<void()>& quit);
    // Null when its layout cannot be loaded (logged).
    static ExitPrompt* create(GameManage& game, std::function<void()> quit);
    // The prompt open on the running scene, or null.
    static ExitPrompt* open();

protected:
    void onKey(eng::KeyCode code) override;

private:
    ExitPrompt(GameManage& game, std::function<void()> quit)
        : game_(game), quit_(std::move(quit)) {}
    bool init() override;
    void leave();
    void stay();

    GameManage& game_;
    std::function<void()> quit_;
};

}  // namespace desktop
