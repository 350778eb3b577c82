#pragma once
// The touch rules of the waiting pieces, the same on every board: a touch inside a piece's slot
// picks it up (putting back the one held before), a touch on the held piece changes nothing, and
// a touch outside every slot puts the held piece back.

#include <algorithm>
#include <vector>

#include "engine/base/Geometry.h"

// The first piece whose touch rectangle holds p, or null.
template <class Piece>
Piece* pieceAt(const std::vector<Piece*>& pieces, eng::Vec2 p) {
    for (Piece* piece : pieces) {
        if (piece->touchRect.containsPoint(p)) return piece;
    }
    return nullptr;
}

// Place of the piece in the list, or -1.
template <class Piece>
int indexOfPiece(const std::vector<Piece*>& pieces, const Piece* piece) {
    auto it = std::find(pieces.begin(), pieces.end(), piece);
    return it == pieces.end() ? -1 : static_cast<int>(it - pieces.begin());
}

template <class Piece>
void putBackHeld(Piece*& held) {
    if (held != nullptr) held->putBack();
    held = nullptr;
}

// A touch begins at p: answers the piece it picks up, or null when it picks none up.
template <class Piece>
Piece* pickUpAt(const std::vector<Piece*>& pieces, Piece*& held, eng::Vec2 p) {
    Piece* piece = pieceAt(pieces, p);
    if (piece == nullptr) {
        putBackHeld(held);
        return nullptr;
    }
    if (piece == held) return nullptr;
    if (held != nullptr) held->putBack();
    held = piece;
    // It jumps under the finger, lifted so that it stays visible.
    piece->pickUp(p + piece->getOffsetSize());
    return piece;
}
