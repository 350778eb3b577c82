/*
 * Makes an empty gem piece through the engine's createObject template.
 */
#include "boards/gem/GemPendingNode.h"

GemPendingNode* GemPendingNode::create() {
    return eng::createObject<GemPendingNode>();
}
