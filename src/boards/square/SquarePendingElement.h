#pragma once
// One cell sprite of a draggable piece, knowing its place in the piece's 5 × 5 mask.

#include <string>

#include "engine/core/Sprite.h"
#include "engine/render/Texture.h"  // the sprite holds its texture

class SquarePendingElement : public eng::Sprite {
public:
    int row = 0;
    int col = 0;

    // Gives the still imageless sprite its block image; every group uses the same image.
    void setMyColor(int color);

protected:
    bool initCell(int row, int col);
    virtual std::string blockImage(int color) const { return "fangk.png"; }
};
