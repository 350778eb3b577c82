/*
 * Asks the player whether to leave, and runs the caller's quit callback on a yes. The static entry
 * point builds the prompt and puts it on the running scene; if either step fails it calls the
 * callback itself, so a request to leave is never lost. Buttons and keys lead to the same two
 * private methods, one closing and quitting, the other only closing.
 */
#include "desktop/ExitPrompt.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/ScreenLayout.h"
#include "state/GameManage.h"

namespace desktop {

void ExitPrompt::ask(GameManage& game, const std::function<void()>& quit) {
    if (open() != nullptr) return;
    ExitPrompt* prompt = create(game, quit);
    if (prompt == nullptr || !prompt->showOnRunningScene()) {
        eng::log("platform: the exit prompt cannot be shown; the desktop program ends at once");
        if (quit) quit();
    }
}

ExitPrompt* ExitPrompt::create(GameManage& game, std::function<void()> quit) {
    auto* prompt = new (std::nothrow) ExitPrompt(game, std::move(quit));
    if (prompt != nullptr && prompt->init()) {
        // From here the autorelease pool owns the prompt until a scene retains it, which is why a
        // failed show needs no delete in the caller.
        prompt->autorelease();
        return prompt;
    }
    delete prompt;
    return nullptr;
}

ExitPrompt* ExitPrompt::open() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // The cast also gives null when the child found under this name is of another type.
    return scene != nullptr ? dynamic_cast<ExitPrompt*>(scene->getChildByName(kName)) : nullptr;
}

bool ExitPrompt::init() {
    if (!initDialog(kName, "exit.csb")) return false;
    findScreenButton(panel(), "btnExitYes", [this](eng::Ref*, eng::ui::TouchEventType type) {
        if (isTouchEnded(type)) leave();
    });
    findScreenButton(panel(), "btnExitNo", [this](eng::Ref*, eng::ui::TouchEventType type) {
        if (isTouchEnded(type)) stay();
    });
    return true;
}

void ExitPrompt::onKey(eng::KeyCode code) {
    switch (code) {
        case eng::KeyCode::Y:
            leave();
            break;
        case eng::KeyCode::N:
        case eng::KeyCode::Back:
        case eng::KeyCode::Backspace:
        case eng::KeyCode::Enter:
            stay();
            break;
        default:
            break;
    }
}

void ExitPrompt::leave() {
    game_.playSoundEffect("button.mp3");
    close();
    // The prompt is closed before the callback runs.
    if (quit_) quit_();
}

void ExitPrompt::stay() {
    game_.playSoundEffect("button.mp3");
    close();
}

}  // namespace desktop
