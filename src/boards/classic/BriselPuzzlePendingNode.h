#pragma once
// A draggable classic piece; it reaches its board through gEnv->classicLayer.

#include "boards/square/SquarePendingNode.h"

class BriselPuzzlePendingNode : public SquarePendingNode {
public:
    // An empty piece; the caller sets `tile` and calls configData().
    static BriselPuzzlePendingNode* create();

protected:
    SquareBoardLayer* board() const override;
    eng::Sprite* createCell(int i, int j) const override;
};
