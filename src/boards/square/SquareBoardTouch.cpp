// What a square board shows of a placement: the piece leaving for its cells and the waiting
// pieces laid out again; and its buttons.
#include <algorithm>

#include "boards/BoardEffects.h"
#include "boards/PieceTray.h"
#include "boards/square/SquareBoardLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "screens/BriselPauseLayer.h"

void SquareBoardLayer::showPlaced(SquarePendingNode* piece, const Placement& placement) {
    const eng::Vec2 popupAt = getMatchPos(*piece, placement.anchor);
    removePendingNode(piece, placement);
    checkToCrush(placement, popupAt);
}

eng::Vec2 SquareBoardLayer::getMatchPos(const SquarePendingNode& piece, BoardCell anchor) const {
    // The half column is cut off: a span of 3 anchored at column 4 gives 5.5, so column 5. The row
    // may lie one past the board when the shape rests on the last row.
    int col = static_cast<int>(piece.colSpan * 0.5 + anchor.col);
    return getPointByRowCol(anchor.row + piece.rowSpan, col);
}

// The placed node leaves the list before the drawn ones are appended, which keeps the list in the
// model's order. The node itself lives on until its slide onto the board ends.
void SquareBoardLayer::removePendingNode(SquarePendingNode* piece, const Placement& placement) {
    auto it = std::find(pendingNodes_.begin(), pendingNodes_.end(), piece);
    if (it != pendingNodes_.end()) pendingNodes_.erase(it);
    piece->touchUpEvent();
    // The piece is at full size, so its cells land exactly on the cells just filled.
    piece->moveToMatch(getPointByRowCol(placement.anchor.row, placement.anchor.col));
    // The others close up and the new ones slide in; where nothing was drawn (a gem board with
    // pieces still waiting) they stay where they are.
    for (PieceId id : placement.drawn) bornPendingNode(id);
    if (!placement.drawn.empty()) resetAllPendingNode();
}

// Gives the first three nodes their slots by list position, so a piece moves to another slot when
// one before it has gone. A newly drawn piece gets its slide-in here too.
void SquareBoardLayer::resetAllPendingNode() {
    const int n = std::min<int>(3, static_cast<int>(pendingNodes_.size()));
    for (int k = 0; k < n; ++k) {
        SquarePendingNode* piece = pendingNodes_[k];
        piece->touchRect = settings_.playedSlots.rect(slotCentre_, k);
        eng::Vec2 centre(piece->touchRect.getMidX(), piece->touchRect.getMidY());
        // The node's position is not the middle of its shape, so getOrginPos is taken off to
        // centre the shape in the slot. putBack can later return the piece to this stored place.
        piece->homePos = centre - piece->getOrginPos();
        piece->setLocalZOrder(kWaitingZ);
        piece->runAction(eng::Spawn::create(
            {eng::ScaleTo::create(0.3f, kSlotScale), eng::MoveTo::create(0.3f, piece->homePos)}));
    }
}

void SquareBoardLayer::enterBtnPrev(eng::Ref* sender, eng::ui::TouchEventType type) {
    pauseButton(type);
}

void SquareBoardLayer::enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type) {
    menuButton(type);
}
