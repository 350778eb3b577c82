#pragma once
// Reads the running game into a StateDump: the scene, its overlays and named widgets, the live
// board, best scores, switches and the saved records as they are in memory.

#include <string>

#include "shell/StateDump.h"

class GameManage;

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace shell {

// Name of the running scene, "none" when there is none or it has no name.
std::string runningSceneName();

// Overlay layers ("pause", "over", "rate", "desc") shown in the tree, bottom to top, and every
// named widget with its world rectangle, both in drawing order.
void collectSceneContents(eng::Node* root, StateDump& dump);

StateDump collectState(int framesRun, const GameManage& game);

}  // namespace shell
