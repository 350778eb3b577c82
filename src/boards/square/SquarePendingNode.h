#pragma once
// A draggable piece waiting under a square board: it builds its cells from a catalogue shape,
// knows how it is held and where it rests, and finally slides onto the board and removes itself.
// Looks only: which shape waits, and whether it fits, is the board model's business.

#include <cstdint>

#include "boards/WaitingPiece.h"
#include "boards/square/SquarePendingTile.h"
#include "boards/square/SquareShapeMeasures.h"
#include "engine/scene/Sprite.h"

class SquarePendingNode : public WaitingPiece, public SquareShapeMeasures {
public:
    const SquarePendingTile* tile = nullptr;  // the shape; the catalogue owns it
    eng::Sprite* firstElement = nullptr;
    eng::Sprite* elements[kShapeSize][kShapeSize] = {};

    // Builds the cells from `tile` and computes the measures; nothing when tile is null.
    void configData();

    eng::Vec2 firstCellPosition() const override { return getPointByRowCol(firstRow, firstCol); }
    int getScore() const { return cellCount; }

protected:
    // A new piece cell for mask position (i, j), already given its image.
    virtual eng::Sprite* createCell(int i, int j) const = 0;
};

// A square board's piece whose cells are of the board's own kind.
template <class Element>
class SquarePendingNodeOf : public SquarePendingNode {
protected:
    eng::Sprite* createCell(int i, int j) const override {
        Element* cell = Element::create(i, j);
        if (cell != nullptr) cell->setMyColor(tile != nullptr ? tile->group : 0);
        return cell;
    }
};
