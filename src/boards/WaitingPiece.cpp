/*
 * Animates a waiting piece between slot, finger and board, and fades its cells. pickUp and putBack
 * scale the whole node, then touchDownEvent and touchUpEvent scale the cells, so the two multiply:
 * a held cell settles at 1.0 x 0.8, a waiting one at 0.6 x 1.0. Children at another z-order than
 * kCellZ are left alone.
 */
#include "boards/WaitingPiece.h"

#include "engine/scene/actions/Actions.h"

namespace {
constexpr uint8_t kDimmedOpacity = 100;
}  // namespace

bool WaitingPiece::init() {
    if (!Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return true;
}

void WaitingPiece::pickUp(eng::Vec2 at) {
    setLocalZOrder(kHeldZ);
    // A slide home still running from putBack would otherwise go on pulling the piece away from
    // the finger.
    stopAllActions();
    runAction(eng::ScaleTo::create(0.06f, 1.0f));
    setPosition(at);
    touchDownEvent();
}

void WaitingPiece::putBack() {
    setLocalZOrder(kWaitingZ);
    runAction(eng::Spawn::create(
        {eng::ScaleTo::create(0.2f, kSlotScale), eng::MoveTo::create(0.2f, homePos)}));
    touchUpEvent();
}

void WaitingPiece::touchDownEvent() {
    for (eng::Node* child : getChildren()) {
        if (child->getLocalZOrder() != kCellZ) continue;
        child->stopAllActions();
        child->runAction(eng::ScaleTo::create(0.1f, 0.8f));
    }
}

void WaitingPiece::touchUpEvent() {
    for (eng::Node* child : getChildren()) {
        if (child->getLocalZOrder() != kCellZ) continue;
        child->stopAllActions();
        child->runAction(eng::ScaleTo::create(0.1f, 1.0f));
    }
}

void WaitingPiece::moveToMatch(eng::Vec2 cellCentre) {
    // The node's target is the cell centre less the first cell's offset: centre (300, 400) and
    // offset (-40, 40) give (340, 360).
    runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.1f, cellCentre - firstCellPosition()), eng::RemoveSelf::create()}));
}

void WaitingPiece::setDimmed(bool dimmed) {
    for (eng::Node* child : getChildren()) {
        if (child->getLocalZOrder() == kCellZ) child->setOpacity(dimmed ? kDimmedOpacity : 255);
    }
}

bool WaitingPiece::isDimmed() const {
    for (eng::Node* child : getChildren()) {
        // The first cell answers for the piece, since setDimmed gives every cell the same opacity.
        if (child->getLocalZOrder() == kCellZ) return child->getOpacity() < 255;
    }
    return false;
}

PieceState WaitingPiece::describe(PieceId shape) const {
    PieceState state;
    state.group = shape.group;
    state.variant = shape.variant;
    state.x = getPositionX();
    state.y = getPositionY();
    state.scale = getScale();
    state.touchRect = touchRect;
    state.dimmed = isDimmed();
    return state;
}
