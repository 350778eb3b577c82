#pragma once
// A draggable gem piece: built, held and placed as a classic one, from the gem catalogue.

#include "boards/gem/GemPendingElement.h"
#include "boards/square/SquarePendingNode.h"

class GemPendingNode : public SquarePendingNodeOf<GemPendingElement> {
public:
    // An empty piece; the caller sets `tile` and calls configData().
    static GemPendingNode* create();
};
