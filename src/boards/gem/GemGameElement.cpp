/*
 * Supplies the gem board's cell sprite, built in two steps and handed over autoreleased, whose
 * block image depends on whether its value is GemBoard::kCross.
 */
#include "boards/gem/GemGameElement.h"

#include <new>

#include "boards/gem/GemBoard.h"

GemGameElement* GemGameElement::create(int row, int col) {
    auto* cell = new (std::nothrow) GemGameElement();
    if (cell != nullptr && cell->initCell(row, col)) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

std::string GemGameElement::blockImage(int color) const {
    return color == GemBoard::kCross ? kCrossImage : "fangk.png";
}
