#include "boards/square/SquarePendingNode.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"

namespace {
constexpr int kCellZ = 1;
constexpr uint8_t kDimmedOpacity = 100;
}  // namespace

bool SquarePendingNode::init() {
    if (!Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return true;
}

void SquarePendingNode::configData() {
    if (tile == nullptr) return;
    measure(*tile);
    firstElement = nullptr;
    for (int i = 0; i < kShapeSize; ++i) {
        for (int j = 0; j < kShapeSize; ++j) {
            elements[i][j] = nullptr;
            if (tile->mask[i][j] <= 0) continue;
            eng::Sprite* cell = createCell(i, j);
            if (cell == nullptr) {
                eng::log(
                    "SquarePendingNode::configData: could not create cell (%d, %d) of "
                    "shape (%d, %d)",
                    i, j, tile->group, tile->variant);
                continue;
            }
            cell->setPosition(getPointByRowCol(i, j));
            cell->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            addChild(cell, kCellZ);
            elements[i][j] = cell;
            if (i == firstRow && j == firstCol) firstElement = cell;
        }
    }
}

void SquarePendingNode::touchDownEvent() {
    for (eng::Node* child : getChildren()) {
        if (child->getLocalZOrder() != kCellZ) continue;
        child->stopAllActions();
        child->runAction(eng::ScaleTo::create(0.1f, 0.8f));
    }
}

void SquarePendingNode::touchUpEvent() {
    for (eng::Node* child : getChildren()) {
        if (child->getLocalZOrder() != kCellZ) continue;
        child->stopAllActions();
        child->runAction(eng::ScaleTo::create(0.1f, 1.0f));
    }
}

void SquarePendingNode::moveToMatch(eng::Vec2 cellCentre) {
    runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.1f, cellCentre - firstCellPosition()), eng::RemoveSelf::create()}));
}

void SquarePendingNode::setDimmed(bool dimmed) {
    for (eng::Node* child : getChildren()) {
        if (child->getLocalZOrder() == kCellZ) child->setOpacity(dimmed ? kDimmedOpacity : 255);
    }
}

bool SquarePendingNode::isDimmed() const {
    for (eng::Node* child : getChildren()) {
        if (child->getLocalZOrder() == kCellZ) return child->getOpacity() < 255;
    }
    return false;
}
