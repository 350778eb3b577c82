#pragma once
// One cell sprite of the hexagonal board: the empty hexagon, with fill sprites on top while the
// cell shows a preview or a placed piece's cell. What the cell holds is the board model's.

#include "engine/render/Texture.h"  // the sprite holds its texture
#include "engine/scene/Sprite.h"

class GameElement : public eng::Sprite {
public:
    // A new cell for (row, col) of the 9 × 9 grid; the caller places it and adds it to the layer.
    static GameElement* create(int row, int col);

    // -1 removes every fill sprite (the empty hexagon remains); any other value adds one on top
    // of those already shown. The image does not depend on the value.
    void setMyColor(int color);

    int getRow() const { return row_; }
    int getCol() const { return col_; }

private:
    bool initCell(int row, int col);

    int row_ = 0;
    int col_ = 0;
};
