/*
 * Sets up a piece's cell sprite without an image and textures it later in setMyColor, where a
 * failure is logged but not returned.
 */
#include "boards/square/SquarePendingElement.h"

#include "engine/base/Log.h"

bool SquarePendingElement::initCell(int row_, int col_) {
    if (!Sprite::init()) return false;
    row = row_;
    col = col_;
    return true;
}

void SquarePendingElement::setMyColor(int color) {
    std::string image = blockImage(color);
    if (!setTexture(image)) {
        eng::log("SquarePendingElement::setMyColor: piece cell image \"%s\" is missing",
                 image.c_str());
    }
}
