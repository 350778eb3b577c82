#pragma once
// A draggable classic piece.

#include "boards/classic/BriselPuzzlePendingElement.h"
#include "boards/square/SquarePendingNode.h"

class BriselPuzzlePendingNode : public SquarePendingNodeOf<BriselPuzzlePendingElement> {
public:
    // An empty piece; the caller sets `tile` and calls configData().
    static BriselPuzzlePendingNode* create();
};
