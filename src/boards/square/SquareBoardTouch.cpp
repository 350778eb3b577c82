// Touch routing of a square board: picking a piece up, dragging it with the preview, dropping
// it, and laying the waiting pieces out again after a placement.
#include <algorithm>

#include "boards/square/SquareBoardEffects.h"
#include "boards/square/SquareBoardLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"

namespace {
constexpr int kWaitingZ = 10;
constexpr int kHeldZ = 20;
}  // namespace

SquarePendingNode* SquareBoardLayer::pieceAt(eng::Vec2 p) const {
    for (SquarePendingNode* piece : pendingNodes) {
        if (piece->touchRect.containsPoint(p)) return piece;
    }
    return nullptr;
}

void SquareBoardLayer::putBackSelected() {
    if (selectedNode != nullptr) fadeOut(selectedNode);
    selectedNode = nullptr;
}

bool SquareBoardLayer::onTouchBegan(eng::Vec2 p) {
    if (gameOver) return true;
    SquarePendingNode* piece = pieceAt(p);
    if (piece == nullptr) {
        putBackSelected();
        return true;
    }
    if (piece == selectedNode) return true;
    if (selectedNode != nullptr) fadeOut(selectedNode);
    selectedNode = piece;
    fadeIn(piece, p);
    playSound("Click-shape.mp3");
    return true;
}

void SquareBoardLayer::onTouchMoved(eng::Vec2 p) {
    if (gameOver) {
        putBackSelected();
        return;
    }
    if (selectedNode == nullptr) return;
    selectedNode->setPosition(p + selectedNode->getOffsetSize());
    selectedNode->matchTiles();
}

void SquareBoardLayer::onTouchEnded(eng::Vec2 p) {
    if (gameOver) {
        putBackSelected();
        return;
    }
    if (selectedNode == nullptr) return;
    SquarePendingNode* piece = selectedNode;
    bool ok = piece->matchTiles();
    for (auto& row : cells) {
        for (SquareGameElement* cell : row) {
            if (cell == nullptr || !cell->marked) continue;
            if (ok) {
                cell->setMyColor(piece->tile->group);
                cell->runAction(eng::FadeIn::create(0.1f));
                cell->filled = true;
            }
            cell->marked = false;
        }
    }
    if (ok) {
        removePendingNode(piece);
        checkToCrush();
        playSound("Move-Success.mp3");
    } else {
        playSound("Move-Fail.mp3");
        fadeOut(piece);
    }
    selectedNode = nullptr;
}

void SquareBoardLayer::fadeIn(SquarePendingNode* piece, eng::Vec2 p) {
    piece->setLocalZOrder(kHeldZ);
    piece->stopAllActions();
    piece->runAction(eng::ScaleTo::create(0.06f, 1.0f));
    piece->setPosition(p + piece->getOffsetSize());
    piece->touchDownEvent();
}

void SquareBoardLayer::fadeOut(SquarePendingNode* piece) {
    piece->setLocalZOrder(kWaitingZ);
    piece->runAction(eng::Spawn::create(
        {eng::ScaleTo::create(0.2f, kSlotScale), eng::MoveTo::create(0.2f, piece->homePos)}));
    piece->touchUpEvent();
}

void SquareBoardLayer::removePendingNode(SquarePendingNode* piece) {
    auto it = std::find(pendingNodes.begin(), pendingNodes.end(), piece);
    if (it != pendingNodes.end()) pendingNodes.erase(it);
    piece->touchUpEvent();
    piece->moveToMatch();
    bornPendingNode();
    resetAllPendingNode();
}

void SquareBoardLayer::bornPendingNode() {
    SquarePendingNode* piece = newPiece();
    if (piece == nullptr) return;
    piece->tile = drawTile();
    piece->configData();
    piece->setScale(kSlotScale);
    addChild(piece, kWaitingZ);
    // It enters from beyond the right edge.
    float w = eng::Director::instance().getVisibleSize().width;
    piece->setPosition(w + piece->offsetSize.width, 0.0f);
    pendingNodes.push_back(piece);
}

void SquareBoardLayer::resetAllPendingNode() {
    const int n = std::min<int>(3, static_cast<int>(pendingNodes.size()));
    for (int k = 0; k < n; ++k) {
        SquarePendingNode* piece = pendingNodes[k];
        piece->touchRect = settings_.playedSlots.rect(slotCentre, k);
        eng::Vec2 centre(piece->touchRect.getMidX(), piece->touchRect.getMidY());
        piece->homePos = centre - piece->getOrginPos();
        piece->setLocalZOrder(kWaitingZ);
        piece->runAction(eng::Spawn::create(
            {eng::ScaleTo::create(0.3f, kSlotScale), eng::MoveTo::create(0.3f, piece->homePos)}));
    }
}

void SquareBoardLayer::placeInFreshSlot(SquarePendingNode* piece, int slot) {
    static constexpr int kRectOfSlot[3] = {1, 0, 2};  // slotRects holds middle, left, right
    const eng::Rect& rect = slotRects[kRectOfSlot[slot]];
    piece->configData();
    piece->homePos = eng::Vec2(rect.getMidX(), rect.getMidY()) - piece->getOrginPos();
    piece->setPosition(piece->homePos);
    piece->setScale(kSlotScale);
    addChild(piece, kWaitingZ);
    piece->touchRect = rect;
    pendingNodes.push_back(piece);
}

void SquareBoardLayer::enterBtnPrev(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    saveMatrixData();
    openPauseOverlay();
}

void SquareBoardLayer::enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    saveMatrixData();
    leaveBoard();
}
