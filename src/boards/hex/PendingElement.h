#pragma once
// One cell sprite of a waiting hexagonal piece, knowing its place in the piece's 4 × 4 mask.

#include "engine/render/Texture.h"  // the sprite holds its texture
#include "engine/scene/Sprite.h"

class PendingElement : public eng::Sprite {
public:
    // A new cell sprite for mask position (row, col), showing the piece cell's shadow.
    static PendingElement* create(int row, int col);

    // Shows the piece cell; every group looks the same.
    void setMyColor(int color);

    int getRow() const { return row_; }
    int getCol() const { return col_; }

private:
    bool initCell(int row, int col);

    int row_ = 0;
    int col_ = 0;
};
