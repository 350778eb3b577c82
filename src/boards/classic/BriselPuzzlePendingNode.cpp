#include "boards/classic/BriselPuzzlePendingNode.h"

#include "boards/classic/BriselPuzzlePendingElement.h"

BriselPuzzlePendingNode* BriselPuzzlePendingNode::create() {
    return eng::createObject<BriselPuzzlePendingNode>();
}

eng::Sprite* BriselPuzzlePendingNode::createCell(int i, int j) const {
    BriselPuzzlePendingElement* cell = BriselPuzzlePendingElement::create(i, j);
    if (cell != nullptr) cell->setMyColor(tile != nullptr ? tile->group : 0);
    return cell;
}
