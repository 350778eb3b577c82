#pragma once
// What a classic board needs around it in a test or a benchmark, as the program's launch sets it
// up: the repository's content searched like an English device's, a director showing the
// 720 × 1280 design, and the classic catalogue in gEnv; and a finger that drags pieces.

#include "boards/Environment.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/square/SquareBoardLayer.h"
#include "engine/base/FileUtils.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/Touch.h"
#include "tests/support/Frames.h"

namespace classictest {

inline void useShippedContent() {
    auto& files = eng::FileUtils::instance();
    files.setContentRoot(BRISEL_CONTENT_DIR);
    files.setSearchPaths({"data", "gameui", "sound", "snd", "loading", "rate", "common", "ui_en"});
}

// Resets the director (no scene, no state) and gives it a view of the design size.
inline void showDesign(const char* viewName) {
    auto& director = eng::Director::instance();
    director.reset();
    eng::View* view = eng::View::create(viewName, eng::Size(720, 1280));
    view->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::FixedHeight);
    director.setOpenGLView(view);
}

// Builds the catalogue and makes it the one the board uses; the caller keeps it alive.
inline void installClassicCatalogue(BriselPuzzlePendingTileManager& shapes) {
    shapes.init();
    gEnv->classicTileManager = &shapes;
}

using testframes::touchAndStep;

inline eng::Vec2 slotPoint(const SquarePendingNode* piece) {
    return eng::Vec2(piece->touchRect.getMidX(), piece->touchRect.getMidY());
}

// Where the finger goes so that the held piece's first cell lies on board cell (row, col).
inline eng::Vec2 fingerFor(const SquareBoardLayer* layer, const SquarePendingNode* piece, int row,
                           int col) {
    return layer->getPointByRowCol(row, col) - piece->firstCellPosition() - piece->getOffsetSize();
}

// Picks waiting piece k up, lets it grow to full size, drags it to (row, col) and lets go, as a
// player's finger does.
inline void dragPiece(SquareBoardLayer* layer, int k, int row, int col) {
    SquarePendingNode* piece = layer->pendingNodes().at(k);
    touchAndStep(eng::TouchPhase::Began, slotPoint(piece));
    testframes::stepFrames(6);
    eng::Vec2 to = fingerFor(layer, piece, row, col);
    touchAndStep(eng::TouchPhase::Moved, to);
    touchAndStep(eng::TouchPhase::Ended, to);
}

}  // namespace classictest
