#pragma once
// One board cell sprite of a square board. It lives for the whole game and shows what the cell
// holds: nothing (the board's ground image beneath it is what the player sees), a translucent
// preview of the dragged piece, or a placed block. What the cell holds is the board model's.

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class SquareGameElement : public eng::Node {
public:
    int row = 0;
    int col = 0;
    eng::Sprite* blockSprite = nullptr;  // the newest block sprite; a child, owned by the tree

    // -1 removes every block sprite; any other value adds a block on top of those already shown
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
    virtual std::string blockImage(int color) const { return "fangk.png"; }
};
