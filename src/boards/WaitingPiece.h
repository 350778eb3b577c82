#pragma once
// What every board's waiting piece does on screen, whatever its shape and grid: it rests in its
// slot, is picked up by a touch inside its rectangle, shrinks its cells while held, is shown
// faded when it fits nowhere, and slides onto the board and removes itself once placed. Its
// cells are its children at local z-order 1.

#include <cstdint>

#include "engine/scene/Node.h"
#include "state/BoardRecord.h"
#include "state/BoardState.h"

class WaitingPiece : public eng::Node {
public:
    static constexpr int kCellZ = 1;
    static constexpr int kWaitingZ = 10;
    static constexpr int kHeldZ = 20;
    static constexpr float kSlotScale = 0.6f;  // smaller in its slot than the board's cells

    bool init() override;

    eng::Vec2 homePos;    // resting place in its slot, in the layer's space
    eng::Rect touchRect;  // where a touch picks it up

    // Local position of the shape's first cell: what is mapped to a board cell.
    virtual eng::Vec2 firstCellPosition() const = 0;

    // Picked up: drawn above the other pieces at `at`, growing from its slot scale to full size,
    // cells shrunk while held.
    void pickUp(eng::Vec2 at);
    // Put back: it slides home and shrinks to its slot scale.
    void putBack();

    void touchDownEvent();  // cells shrink to 0.8 while held
    void touchUpEvent();    // and grow back to 1

    // Slides so that the first cell lands on cellCentre (in the parent's space) in 0.1 s, then
    // removes itself from its parent.
    void moveToMatch(eng::Vec2 cellCentre);

    // Shown faded when the piece fits nowhere (the hint after a move).
    void setDimmed(bool dimmed);
    bool isDimmed() const;

    // What the state dump tells of it, with the shape the board model says it has.
    PieceState describe(PieceId shape) const;
};
