#pragma once
// A draggable piece waiting under a square board: it builds its cells from a catalogue shape,
// knows how it is held and where it rests, and finally slides onto the board and removes itself.
// Looks only: which shape waits, and whether it fits, is the board model's business.

#include <cstdint>

#include "boards/square/SquarePendingTile.h"
#include "boards/square/SquareShapeMeasures.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class SquarePendingNode : public eng::Node, public SquareShapeMeasures {
public:
    eng::Vec2 homePos;                        // resting place in its slot, in the layer's space
    eng::Rect touchRect;                      // where a touch picks it up
    const SquarePendingTile* tile = nullptr;  // the shape; the catalogue owns it
    eng::Sprite* firstElement = nullptr;
    eng::Sprite* elements[kShapeSize][kShapeSize] = {};

    bool init() override;

    // Builds the cells from `tile` and computes the measures; nothing when tile is null.
    void configData();

    void touchDownEvent();  // cells shrink to 0.8 while held
    void touchUpEvent();    // and grow back to 1

    // Local position of the shape's first cell: what is mapped to a board cell.
    eng::Vec2 firstCellPosition() const { return getPointByRowCol(firstRow, firstCol); }
    // Slides so that the first cell lands on cellCentre (in the parent's space) in 0.1 s, then
    // removes itself from its parent.
    void moveToMatch(eng::Vec2 cellCentre);
    int getScore() const { return cellCount; }

    // Shown dimmed when the piece fits nowhere (the hint after a placement).
    void setDimmed(bool dimmed);
    bool isDimmed() const;

protected:
    // A new piece cell for mask position (i, j), already given its image.
    virtual eng::Sprite* createCell(int i, int j) const = 0;
};
