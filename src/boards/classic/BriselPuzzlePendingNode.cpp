/*
 * Makes an empty classic piece through the engine's shared createObject() helper.
 */
#include "boards/classic/BriselPuzzlePendingNode.h"

BriselPuzzlePendingNode* BriselPuzzlePendingNode::create() {
    return eng::createObject<BriselPuzzlePendingNode>();
}
