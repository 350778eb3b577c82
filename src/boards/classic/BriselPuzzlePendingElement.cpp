#include "boards/classic/BriselPuzzlePendingElement.h"

#include <new>

BriselPuzzlePendingElement* BriselPuzzlePendingElement::create(int row, int col) {
    auto* cell = new (std::nothrow) BriselPuzzlePendingElement();
    if (cell != nullptr && cell->initCell(row, col)) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}
