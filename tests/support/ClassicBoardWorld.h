#pragma once
// What a classic board needs around it in a test or a benchmark, as the program's launch sets it
// up: the repository's content searched like an English device's, a director showing the
// 720 × 1280 design, and the classic catalogue in gEnv.

#include "app/Environment.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/storage/FileUtils.h"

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

}  // namespace classictest
