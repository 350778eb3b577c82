#pragma once
// A draggable classic piece.

#include "boards/square/SquarePendingNode.h"

class BriselPuzzlePendingNode : public SquarePendingNode {
public:
    // An empty piece; the caller sets `tile` and calls configData().
    static BriselPuzzlePendingNode* create();

protected:
    eng::Sprite* createCell(int i, int j) const override;
};
