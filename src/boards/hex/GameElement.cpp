/*
 * Builds the hexagonal board's cell sprite: a ground texture that stays, with fill sprites as
 * children that setMyColor() stacks or removes. A missing image is logged and costs only the
 * picture, so the board still gets its cell.
 */
#include "boards/hex/GameElement.h"

#include <new>

#include "engine/base/Log.h"

GameElement* GameElement::create(int row, int col) {
    auto* cell = new (std::nothrow) GameElement();
    if (cell != nullptr && cell->initCell(row, col)) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

bool GameElement::initCell(int row, int col) {
    if (!Sprite::init()) return false;
    row_ = row;
    col_ = col;
    if (!setTexture("lbx_fangkground.png")) {
        eng::log("GameElement: \"lbx_fangkground.png\" is missing; cell (%d, %d) shows no ground",
                 row, col);
    }
    // The placed piece's cell fades in through the cell.
    setCascadeOpacityEnabled(true);
    return true;
}

void GameElement::setMyColor(int color) {
    if (color == -1) {
        // Takes off every fill at once, a preview's as well as a placed cell's.
        removeAllChildren();
        return;
    }
    eng::Sprite* fill = eng::Sprite::create("lbx_fangk.png");
    if (fill == nullptr) {
        eng::log(
            "GameElement::setMyColor: \"lbx_fangk.png\" is missing; cell (%d, %d) shows no "
            "fill",
            row_, col_);
        return;
    }
    // Anchored at its lower-left corner, the fill starts at the ground's own corner.
    fill->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    fill->setPosition(0.0f, 0.0f);
    addChild(fill, 100);
}
