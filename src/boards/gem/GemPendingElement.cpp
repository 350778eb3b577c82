/*
 * Makes a gem piece's cell sprite through the shared createCell template.
 */
#include "boards/gem/GemPendingElement.h"

GemPendingElement* GemPendingElement::create(int row, int col) {
    return createCell<GemPendingElement>(row, col);
}
