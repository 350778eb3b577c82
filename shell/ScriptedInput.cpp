/*
 * Turns one scripted event into either queued touch or key input for the director's dispatcher, or
 * a direct call to one of the shell's actions. Touches and keys are only queued here, while shell
 * actions run before the function returns.
 */
#include "shell/ScriptedInput.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"

namespace shell {

namespace {

// An unset action is logged by its kind and dropped, so a script can go on in a shell that lacks
// it.
void run(const std::function<void()>& action, InputKind kind) {
    if (action) {
        action();
    } else {
        eng::log("input: '%s' means nothing here; ignored", inputKindName(kind));
    }
}

}  // namespace

void applyScriptedInput(const InputEvent& e, const ShellActions& actions) {
    auto& dispatcher = eng::Director::instance().getEventDispatcher();
    switch (e.kind) {
        case InputKind::Down:
            dispatcher.queueTouch(eng::TouchPhase::Began, {e.x, e.y});
            break;
        case InputKind::Move:
            dispatcher.queueTouch(eng::TouchPhase::Moved, {e.x, e.y});
            break;
        case InputKind::Up:
            dispatcher.queueTouch(eng::TouchPhase::Ended, {e.x, e.y});
            break;
        case InputKind::Cancel:
            dispatcher.queueTouch(eng::TouchPhase::Cancelled, {e.x, e.y});
            break;
        case InputKind::Key:
            // One scripted key event stands for a full press: down, then up, in that order.
            dispatcher.queueKey(static_cast<eng::KeyCode>(e.key), true);
            dispatcher.queueKey(static_cast<eng::KeyCode>(e.key), false);
            break;
        case InputKind::Background:
            run(actions.background, e.kind);
            break;
        case InputKind::Foreground:
            run(actions.foreground, e.kind);
            break;
        case InputKind::Quit:
            run(actions.quit, e.kind);
            break;
        case InputKind::FullScreen:
            run(actions.fullScreen, e.kind);
            break;
        case InputKind::Resize:
            if (actions.resize) {
                actions.resize(e.width, e.height);
            } else {
                // Resize takes a width and height, so it can't go through `run` itself; the empty
                // action only borrows its log line.
                run({}, e.kind);
            }
            break;
    }
}

}  // namespace shell
