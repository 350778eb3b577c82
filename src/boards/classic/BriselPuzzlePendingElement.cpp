/*
 * Makes a classic piece's cell sprite through the shared createCell() helper.
 */
#include "boards/classic/BriselPuzzlePendingElement.h"

BriselPuzzlePendingElement* BriselPuzzlePendingElement::create(int row, int col) {
    return createCell<BriselPuzzlePendingElement>(row, col);
}
