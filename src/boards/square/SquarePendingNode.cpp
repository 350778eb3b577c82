#include "boards/square/SquarePendingNode.h"

#include "boards/square/SquareBoardLayer.h"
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

bool SquarePendingNode::matchTileByRowAndCol(int row, int col) {
    SquareBoardLayer* layer = board();
    if (layer == nullptr || tile == nullptr) return false;
    return matchShapeAt(*layer, *tile, firstRow, firstCol, row, col);
}

namespace {
// Where the piece's first cell is, in the board layer's space.
eng::Vec2 firstCellOnBoard(const SquarePendingNode& piece, const SquareBoardLayer& layer) {
    eng::Vec2 local = piece.getPointByRowCol(piece.firstRow, piece.firstCol);
    return layer.convertToNodeSpace(piece.convertToWorldSpace(local));
}
}  // namespace

bool SquarePendingNode::matchTiles() {
    SquareBoardLayer* layer = board();
    if (layer == nullptr || tile == nullptr) return false;
    layer->resetTipsTiles();
    int row = 0;
    int col = 0;
    if (!layer->getRowAndColByPoint(firstCellOnBoard(*this, *layer), row, col)) return false;
    if (row < 0 || row >= kBoardSize || col < 0 || col >= kBoardSize) return false;
    if (!matchTileByRowAndCol(row, col)) return false;
    matchRow = row;
    matchCol = col;
    layer->showTipsTiles();
    return true;
}

bool SquarePendingNode::noMatchTiles() {
    SquareBoardLayer* layer = board();
    if (layer == nullptr || tile == nullptr) return true;
    return shapeFitsNowhere(*layer, *tile, firstRow, firstCol);
}

void SquarePendingNode::moveToMatch() {
    SquareBoardLayer* layer = board();
    if (layer == nullptr) {
        removeFromParent();
        return;
    }
    int row = 10;
    int col = 10;
    layer->getRowAndColByPoint(firstCellOnBoard(*this, *layer), row, col);
    eng::Vec2 target = layer->getPointByRowCol(row, col) - getPointByRowCol(firstRow, firstCol);
    runAction(
        eng::Sequence::create({eng::MoveTo::create(0.1f, target), eng::RemoveSelf::create()}));
}

eng::Vec2 SquarePendingNode::getMatchPos() const {
    SquareBoardLayer* layer = board();
    int col = static_cast<int>(colSpan * 0.5 + matchCol);
    if (layer == nullptr) return eng::Vec2();
    return layer->getPointByRowCol(matchRow + rowSpan, col);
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
