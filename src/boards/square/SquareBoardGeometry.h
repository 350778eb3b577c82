#pragma once
// Where a square board and its waiting slots sit on the screen, in design units. The board is
// laid out once from the visible size at the moment the board layer is created.

#include "engine/base/Geometry.h"

constexpr int kBoardSize = 10;          // rows and columns
constexpr float kCellPitch = 70.0f;     // cells touch, no gap
constexpr float kSnapDistance = 42.0f;  // a piece snaps to a cell centre closer than this
constexpr float kSlotScale = 0.6f;      // a waiting piece is shown smaller than the board's cells

// Z-orders on the board layer.
constexpr int kCellZ = 1;       // board cells (background, ground and layout are at 0)
constexpr int kWaitingZ = 10;   // waiting pieces
constexpr int kHeldZ = 20;      // the piece being dragged
constexpr int kGreyZ = 40;      // game-over cell effects
constexpr int kNewBestZ = 100;  // new-best animation
constexpr int kPopupZ = 350;    // score pop-ups
constexpr int kEffectZ = 1000;  // line-clear effects, praise banners, overlays

// Centre of cell (0, 0).
inline eng::Vec2 boardOriginFor(const eng::Size& visible) {
    return eng::Vec2(visible.width * 0.5f - 315.0f, (visible.height * 0.5f + 420.0f) - 8.0f);
}

// Centre of cell (row, col) for a board whose cell (0, 0) is at origin; any integers work.
inline eng::Vec2 cellCentre(const eng::Vec2& origin, int row, int col) {
    return eng::Vec2(origin.x + kCellPitch * col, origin.y - kCellPitch * row);
}

// Centre of the middle waiting slot.
inline eng::Vec2 slotCentreFor(const eng::Size& visible) {
    return eng::Vec2(visible.width * 0.5f, visible.height * 0.5f - 374.5f);
}

// How the three slots are laid out: the touch rectangle size, the distance between slot centres
// and the lower edge below the slot centre.
struct SlotLayout {
    float width = 175.0f;
    float height = 175.0f;
    float spacing = 252.0f;
    float lowerEdge = 91.0f;

    // Touch rectangle of slot k: 0 left, 1 middle, 2 right.
    eng::Rect rect(const eng::Vec2& slotCentre, int k) const {
        float x = slotCentre.x + spacing * static_cast<float>(k - 1) - width * 0.5f;
        return eng::Rect(x, slotCentre.y - lowerEdge, width, height);
    }
};

// After a placement the classic and gem boards lay the pieces out 3.6 pitches apart.
constexpr SlotLayout kPlayedSlots{175.0f, 175.0f, 3.6f * kCellPitch, 91.0f};
