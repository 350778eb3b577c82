/*
 * Makes the cell sprites of a waiting piece: each starts on the shadow image and setMyColor swaps
 * in the block image, a missing image being logged without failing the cell.
 */
#include "boards/hex/PendingElement.h"

#include <new>

#include "engine/base/Log.h"

PendingElement* PendingElement::create(int row, int col) {
    auto* cell = new (std::nothrow) PendingElement();
    if (cell != nullptr && cell->initCell(row, col)) {
        cell->autorelease();
        return cell;
    }
    // Not autoreleased yet, so it is freed by hand.
    delete cell;
    return nullptr;
}

bool PendingElement::initCell(int row, int col) {
    if (!Sprite::init()) return false;
    row_ = row;
    col_ = col;
    if (!setTexture("shadow.png")) eng::log("PendingElement: \"shadow.png\" is missing");
    return true;
}

void PendingElement::setMyColor(int color) {
    if (!setTexture("lbx_fangk.png")) {
        eng::log("PendingElement::setMyColor: \"lbx_fangk.png\" is missing");
    }
}
