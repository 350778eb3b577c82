#include "boards/classic/BriselPuzzlePendingNode.h"

#include "app/Environment.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/classic/BriselPuzzlePendingElement.h"

BriselPuzzlePendingNode* BriselPuzzlePendingNode::create() {
    return eng::createObject<BriselPuzzlePendingNode>();
}

SquareBoardLayer* BriselPuzzlePendingNode::board() const {
    return gEnv->classicLayer;
}

eng::Sprite* BriselPuzzlePendingNode::createCell(int i, int j) const {
    BriselPuzzlePendingElement* cell = BriselPuzzlePendingElement::create(i, j);
    if (cell != nullptr) cell->setMyColor(tile != nullptr ? tile->group : 0);
    return cell;
}
