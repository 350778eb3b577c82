#pragma once
// A keyboard's shortcut for a board's pause button: P or Space, released, opens the pause panel
// as the button does, while nothing covers the board (its pause or game-over panel, or the
// how-to page). The back key keeps its own rules; phones have no such keys.

#include <functional>

namespace eng {
class Node;
}

void addPauseShortcut(eng::Node* board, std::function<void()> pause);
