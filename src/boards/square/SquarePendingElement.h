#pragma once
// One cell sprite of a draggable piece, knowing its place in the piece's 5 × 5 mask.

#include <new>
#include <string>

#include "engine/render/Texture.h"  // the sprite holds its texture
#include "engine/scene/Sprite.h"

class SquarePendingElement : public eng::Sprite {
public:
    int row = 0;
    int col = 0;

    // Gives the still imageless sprite its block image; every group uses the same image.
    void setMyColor(int color);

    // A new, still imageless cell of the board's own kind for mask position (row, col).
    template <class Cell>
    static Cell* createCell(int row, int col) {
        auto* cell = new (std::nothrow) Cell();
        if (cell != nullptr && cell->initCell(row, col)) {
            cell->autorelease();
            return cell;
        }
        delete cell;
        return nullptr;
    }

protected:
    bool initCell(int row, int col);
    virtual std::string blockImage(int color) const { return "fangk.png"; }
};
