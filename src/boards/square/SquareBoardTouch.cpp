// Touch routing of a square board: picking a piece up, dragging it with the preview, dropping
// it, and laying the waiting pieces out again after a placement.
#include <algorithm>

#include "app/BoardLauncher.h"
#include "boards/BoardEffects.h"
#include "boards/PieceTray.h"
#include "boards/square/SquareBoardLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "screens/BriselPauseLayer.h"

bool SquareBoardLayer::onTouchBegan(eng::Vec2 p) {
    if (isGameOver()) return true;
    if (pickUpAt(pendingNodes_, selectedNode_, p) != nullptr) playSound("Click-shape.mp3");
    return true;
}

void SquareBoardLayer::onTouchMoved(eng::Vec2 p) {
    if (isGameOver()) {
        putBackHeld(selectedNode_);
        return;
    }
    if (selectedNode_ == nullptr) return;
    selectedNode_->setPosition(p + selectedNode_->getOffsetSize());
    matchTiles(selectedNode_);
}

void SquareBoardLayer::onTouchEnded(eng::Vec2 p) {
    if (isGameOver()) {
        putBackHeld(selectedNode_);
        return;
    }
    if (selectedNode_ == nullptr) return;
    SquarePendingNode* piece = selectedNode_;
    selectedNode_ = nullptr;

    std::optional<Placement> placement;
    if (std::optional<BoardCell> anchor = matchTiles(piece)) {
        placement = model_->place(indexOfPiece(pendingNodes_, piece), anchor->row, anchor->col);
    }
    if (!placement) {
        resetTipsTiles();
        playSound("Move-Fail.mp3");
        fadeOut(piece);
        return;
    }
    // The placed blocks go over the preview, which stays beneath them.
    const int group = piece->tile != nullptr ? piece->tile->group : placement->shape.group;
    for (BoardCell c : placement->filled) {
        SquareGameElement* cell = cellSprite(c.row, c.col);
        if (cell == nullptr) continue;
        cell->setMyColor(group);
        cell->runAction(eng::FadeIn::create(0.1f));
    }
    preview_.clear();
    const eng::Vec2 popupAt = getMatchPos(*piece, placement->anchor);
    removePendingNode(piece, *placement);
    checkToCrush(*placement, popupAt);
    playSound("Move-Success.mp3");
    // Every placement is kept at once, so that a killed process loses at most the move being
    // made (a phone may end the app without a call to the background).
    saveMatrixData();
}

std::optional<BoardCell> SquareBoardLayer::matchTiles(SquarePendingNode* piece) {
    resetTipsTiles();
    if (piece == nullptr || piece->tile == nullptr) return std::nullopt;
    eng::Vec2 first = convertToNodeSpace(piece->convertToWorldSpace(piece->firstCellPosition()));
    int row = 0;
    int col = 0;
    if (!getRowAndColByPoint(first, row, col)) return std::nullopt;
    if (!SquareBoard::isCell(row, col)) return std::nullopt;
    std::optional<std::vector<BoardCell>> covered = model_->cover(*piece->tile, row, col);
    if (!covered) return std::nullopt;
    preview_ = std::move(*covered);
    showTipsTiles(piece->tile->group);
    return BoardCell{row, col};
}

eng::Vec2 SquareBoardLayer::getMatchPos(const SquarePendingNode& piece, BoardCell anchor) const {
    int col = static_cast<int>(piece.colSpan * 0.5 + anchor.col);
    return getPointByRowCol(anchor.row + piece.rowSpan, col);
}

void SquareBoardLayer::fadeIn(SquarePendingNode* piece, eng::Vec2 p) {
    piece->pickUp(p + piece->getOffsetSize());
}

void SquareBoardLayer::fadeOut(SquarePendingNode* piece) {
    piece->putBack();
}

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

void SquareBoardLayer::bornPendingNode(PieceId id) {
    SquarePendingNode* piece = newPiece();
    const SquarePendingTile* tile = model_->catalogue().getTiles(id.group, id.variant);
    if (piece == nullptr || tile == nullptr) {
        eng::log("SquareBoardLayer: could not show the new piece (%d, %d)", id.group, id.variant);
        return;
    }
    piece->tile = tile;
    piece->configData();
    piece->setScale(kSlotScale);
    addChild(piece, kWaitingZ);
    // It enters from beyond the right edge.
    float w = eng::Director::instance().getVisibleSize().width;
    piece->setPosition(w + piece->offsetSize.width, 0.0f);
    pendingNodes_.push_back(piece);
}

void SquareBoardLayer::resetAllPendingNode() {
    const int n = std::min<int>(3, static_cast<int>(pendingNodes_.size()));
    for (int k = 0; k < n; ++k) {
        SquarePendingNode* piece = pendingNodes_[k];
        piece->touchRect = settings_.playedSlots.rect(slotCentre_, k);
        eng::Vec2 centre(piece->touchRect.getMidX(), piece->touchRect.getMidY());
        piece->homePos = centre - piece->getOrginPos();
        piece->setLocalZOrder(kWaitingZ);
        piece->runAction(eng::Spawn::create(
            {eng::ScaleTo::create(0.3f, kSlotScale), eng::MoveTo::create(0.3f, piece->homePos)}));
    }
}

void SquareBoardLayer::enterBtnPrev(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    saveMatrixData();
    if (BriselPauseLayer* pause = BriselPauseLayer::create(game(), *this))
        addChild(pause, kEffectZ);
}

void SquareBoardLayer::enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    saveMatrixData();
    returnToMenu(game());
}
