#pragma once
// A draggable piece waiting under a square board: it builds its cells from a catalogue shape,
// runs the fit test against the board it belongs to, marks the cells it would cover, tells
// whether it fits anywhere, and finally slides onto the board and removes itself.

#include <cstdint>

#include "boards/square/SquareCellGrid.h"
#include "boards/square/SquarePendingTile.h"
#include "boards/square/SquareShapeMeasures.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class SquareBoardLayer;

class SquarePendingNode : public eng::Node, public SquareShapeMeasures {
public:
    eng::Vec2 homePos;                        // resting place in its slot, in the layer's space
    eng::Rect touchRect;                      // where a touch picks it up
    const SquarePendingTile* tile = nullptr;  // the shape; the catalogue owns it
    int matchRow = 0;                         // board cell of the first cell at the last fit
    int matchCol = 0;
    eng::Sprite* firstElement = nullptr;
    eng::Sprite* elements[kShapeSize][kShapeSize] = {};

    bool init() override;

    // Builds the cells from `tile` and computes the measures; nothing when tile is null.
    void configData();

    void touchDownEvent();  // cells shrink to 0.8 while held
    void touchUpEvent();    // and grow back to 1

    // Fit test with the first cell on board cell (row, col); marks the cells it would cover.
    bool matchTileByRowAndCol(int row, int col);
    // Fit test where the piece is now, with the translucent preview on the board.
    bool matchTiles();
    // True when the piece fits nowhere on the current board.
    bool noMatchTiles();
    // Slides onto the board cells under it, then removes itself from its parent.
    void moveToMatch();
    // Where the score popup rises: under the last row, half the column span right of the match.
    eng::Vec2 getMatchPos() const;
    int getScore() const { return cellCount; }

    // Shown dimmed when the piece fits nowhere (the hint after a placement).
    void setDimmed(bool dimmed);
    bool isDimmed() const;

protected:
    // The board this piece belongs to: the live layer of its mode, or null.
    virtual SquareBoardLayer* board() const = 0;
    // A new piece cell for mask position (i, j), already given its image.
    virtual eng::Sprite* createCell(int i, int j) const = 0;
};
