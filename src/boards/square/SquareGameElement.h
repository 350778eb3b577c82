#pragma once
// One board cell of a square board. It lives for the whole game and carries the cell's state:
// filled (holds a placed block), marked (claimed by the dragged piece's fit test) and, while a
// clear is prepared, the number of the line that claimed it. An empty cell draws nothing; the
// board's ground image beneath it is what the player sees.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class SquareGameElement : public eng::Node {
public:
    int row = 0;
    int col = 0;
    bool filled = false;
    bool marked = false;
    int colorIndex = -1;
    eng::Sprite* blockSprite = nullptr;  // the newest block sprite; a child, owned by the tree
    int lineIndex = 0;

    // -1 removes every block sprite; any other colour adds a block on top of those already shown
    // (a placed block goes over its own translucent preview).
    virtual void setMyColor(int color);
    // Opacity of the newest block sprite, if any (value truncated to 0..255).
    void setChildOpacity(float opacity);
    // Skeletal animation played where the cell is cleared.
    virtual std::string getAniName() const { return "MK_xc01"; }
    virtual int getRow() const { return row; }
    virtual int getCol() const { return col; }

protected:
    bool initCell(int row, int col);
    // Colour index kept for a piece group: groups 9, 10 and 11 share colours 6, 7 and 8.
    virtual int storedColor(int color) const;
    virtual std::string blockImage(int colorIndex) const { return "fangk.png"; }
};
