// Beginnings and ends of a square-board game as the screen shows them: fresh start, resume,
// saving, the game-over test with its hints, the grey-out wave and the final score.
#include <utility>

#include "boards/BoardEffects.h"
#include "boards/PieceTray.h"
#include "boards/square/SquareBoardLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/actions/Actions.h"
#include "screens/BriselOverLayer.h"
#include "state/GameManage.h"

namespace {
const char* const kGreyEffectName = "gameOverGrey";
}  // namespace

void SquareBoardLayer::afterPlacement(float seconds) {
    runAfter(seconds, [this] { checkGameOver(); });
}

void SquareBoardLayer::removeCells() {
    for (auto& row : cells_) {
        for (SquareGameElement*& cell : row) {
            if (cell != nullptr) cell->removeFromParent();
            cell = nullptr;
        }
    }
    preview_.clear();
    // A grey-out still running belongs to the game that has just ended.
    while (eng::Node* effect = getChildByName(kGreyEffectName)) effect->removeFromParent();
}

void SquareBoardLayer::buildCells() {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            SquareGameElement* cell = newCell(r, c);
            if (cell == nullptr) {
                eng::log("SquareBoardLayer: could not create cell (%d, %d)", r, c);
                continue;
            }
            cell->setPosition(getPointByRowCol(r, c));
            addChild(cell, kCellZ);
            cells_[r][c] = cell;
            cell->setMyColor(model_->cell(r, c));
        }
    }
}

void SquareBoardLayer::removePieces() {
    for (SquarePendingNode* piece : pendingNodes_) piece->removeFromParent();
    pendingNodes_.clear();
    // A piece still held (its touch cancelled) went with the others.
    selectedNode_ = nullptr;
}

void SquareBoardLayer::newGameShown() {
    beginShownGame(model_->score());
    removeCells();
    buildCells();
    removePieces();
    // The pieces of a fresh or resumed game are put straight into their slots (0 left, 1 middle,
    // 2 right), without animation.
    static constexpr int kRectOfSlot[3] = {1, 0, 2};  // slotRects_ holds middle, left, right
    const std::vector<PieceId>& ids = model_->pieces();
    for (int slot = 0; slot < static_cast<int>(ids.size()) && slot < 3; ++slot) {
        SquarePendingNode* piece = newPiece();
        if (piece == nullptr) continue;
        piece->tile = model_->pieceShape(slot);
        piece->configData();
        const eng::Rect& rect = slotRects_[kRectOfSlot[slot]];
        piece->homePos = eng::Vec2(rect.getMidX(), rect.getMidY()) - piece->getOrginPos();
        piece->setPosition(piece->homePos);
        piece->setScale(kSlotScale);
        addChild(piece, kWaitingZ);
        piece->touchRect = rect;
        pendingNodes_.push_back(piece);
    }
}

void SquareBoardLayer::GameOverGrey(const std::vector<CellValue>& emptied) {
    for (const CellValue& filled : emptied) {
        SquareGameElement* cell = cellSprite(filled.cell.row, filled.cell.col);
        if (cell == nullptr) continue;
        cell->stopAllActions();
        std::string movement = greyMovement(filled.value);
        eng::Node* effect = createBoardAnimation("Huidiao");
        if (effect == nullptr) effect = eng::Node::create();  // the cell still empties
        effect->setName(kGreyEffectName);
        effect->setPosition(cell->getPosition());
        effect->setScale(1.0f);
        addChild(effect, kGreyZ);
        effect->setVisible(false);
        // The wave runs along the diagonals from the bottom-left corner.
        float delay = (9 - filled.cell.row + filled.cell.col) * 0.08f;
        eng::RefPtr<SquareGameElement> keep(cell);
        effect->runAction(eng::Sequence::create(
            {eng::DelayTime::create(delay), eng::CallFunc::create([keep, effect, movement] {
                 keep->setMyColor(-1);
                 effect->setVisible(true);
                 playBoardAnimation(effect, movement);
             }),
             eng::DelayTime::create(0.9f), eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
    }
}
