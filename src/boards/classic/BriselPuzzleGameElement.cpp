/*
 * Makes a classic board cell, autoreleased once its set-up succeeds, or deleted and answered as
 * null when it fails.
 */
#include "boards/classic/BriselPuzzleGameElement.h"

#include <new>

BriselPuzzleGameElement* BriselPuzzleGameElement::create(int row, int col) {
    auto* cell = new (std::nothrow) BriselPuzzleGameElement();
    if (cell != nullptr && cell->initCell(row, col)) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}
