/*
 * Shows a cell's content by stacking block sprites as children and keeping blockSprite on the
 * newest, the only one setChildOpacity changes. A block image that cannot be loaded leaves the
 * children and blockSprite as they were.
 */
#include "boards/square/SquareGameElement.h"

#include <algorithm>

#include "engine/base/Log.h"

bool SquareGameElement::initCell(int row_, int col_) {
    if (!Node::init()) return false;
    row = row_;
    col = col_;
    // The placed block fades in through the cell.
    setCascadeOpacityEnabled(true);
    return true;
}

void SquareGameElement::setMyColor(int color) {
    setLocalZOrder(1);
    if (color == -1) {
        removeAllChildren();
        blockSprite = nullptr;
        return;
    }
    std::string image = blockImage(color);
    eng::Sprite* sprite = eng::Sprite::create(image);
    if (sprite == nullptr) {
        eng::log(
            "SquareGameElement::setMyColor: block image \"%s\" is missing; cell (%d, %d) "
            "shows no block",
            image.c_str(), row, col);
        return;
    }
    blockSprite = sprite;
    addChild(sprite, 100);
    sprite->setPosition(0.0f, 0.0f);
}

void SquareGameElement::setChildOpacity(float opacity) {
    if (blockSprite == nullptr) return;
    // Clamped before the cast, because converting a float outside the range of uint8_t is
    // undefined: 300 becomes 255 and -5 becomes 0.
    float clamped = std::clamp(opacity, 0.0f, 255.0f);
    blockSprite->setOpacity(static_cast<uint8_t>(clamped));
}
