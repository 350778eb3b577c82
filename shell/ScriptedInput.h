#pragma once
// One replayed input event handed to the game: touches and keys go to the director's event
// queue as a player's would; the events that only a shell can carry out (going to the
// background and back, quitting, full screen, a new frame size) go to the shell's own actions.

#include <functional>

#include "shell/InputScript.h"

namespace shell {

struct ShellActions {
    std::function<void()> background;
    std::function<void()> foreground;
    std::function<void(int width, int height)> resize;
    // Left empty where the shell has no such thing (a page is neither quit nor made full screen
    // by the game): the event is logged and ignored.
    std::function<void()> quit;
    std::function<void()> fullScreen;
};

void applyScriptedInput(const InputEvent& event, const ShellActions& actions);

}  // namespace shell
