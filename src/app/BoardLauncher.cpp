#include "app/BoardLauncher.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/BoardCatalogues.h"
#include "boards/Environment.h"
#include "boards/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/gem/GemGameLayer.h"
#include "boards/hex/GameLayer.h"
#include "engine/base/Log.h"
#include "engine/render/ImagesAhead.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/BriselPuzzleMainMenuLayer.h"
#include "state/BoardScreen.h"
#include "state/GameManage.h"

namespace {
constexpr float kSceneFadeSeconds = 0.36f;

// Fades to the scene `make` builds. The scene is built at the middle of the fade, once the one it
// replaces is gone; the images it shows (`images`) are decoded on the worker meanwhile, while the
// old screen darkens, so that its build decodes none of them on the frame it is built on. They
// are held until the fade ends, so that what the screen opens as it comes in (the how-to page
// over a first classic game) finds its own too. With nothing running the scene is built and
// shown at once.
void showScene(std::function<eng::Scene*()> make, const std::vector<std::string>& images) {
    auto& director = eng::Director::instance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(make());  // nothing to fade from
        return;
    }
    std::shared_ptr<eng::ImagesAhead> ahead = eng::ImagesAhead::start(images);
    director.replaceSceneWithFade(
        [make = std::move(make), ahead] {
            ahead->finish();
            return make();
        },
        kSceneFadeSeconds);
}
}  // namespace

namespace {

// The layer shown in the running-board slot, so that the shutdown and the state dump find it.
template <class Layer>
eng::Node* shown(GameManage& game, Layer* layer) {
    if (layer != nullptr && game.runningBoard() != nullptr) game.runningBoard()->show(*layer);
    return layer;
}

// The board layer of an available board, or null when it fails to set itself up.
eng::Node* createBoardLayer(GameManage& game, BoardKind kind) {
    const BoardCatalogues& catalogues = *game.catalogues();
    switch (kind) {
        case BoardKind::Hex:
            return shown(game, GameLayer::create(game, catalogues.hex));
        case BoardKind::Gem:
            return shown(game, GemGameLayer::create(game, catalogues.gem));
        case BoardKind::Classic:
            break;
    }
    return shown(game, BriselPuzzleGameLayer::create(game, catalogues.classic));
}

// The images the board's build shows.
std::vector<std::string> boardImages(GameManage& game, BoardKind kind) {
    switch (kind) {
        case BoardKind::Hex:
            return GameLayer::imagesAtBuild();
        case BoardKind::Gem:
            return GemGameLayer::imagesAtBuild();
        case BoardKind::Classic:
            break;
    }
    return BriselPuzzleGameLayer::imagesAtBuild(game);
}

// The board's scene; seeded here, so that the deal follows the seed whenever the scene is built.
eng::Scene* createBoardScene(GameManage& game, const BoardKindInfo& board) {
    seedRandom();
    eng::Scene* scene = eng::Scene::create();
    scene->setName(board.name);
    if (eng::Node* layer = createBoardLayer(game, board.kind)) {
        scene->addChild(layer);
    } else {
        // As the menu's play button does: a board that fails to set up leaves an empty scene.
        eng::log("startBoard: the %s board failed to set itself up; showing an empty scene",
                 board.name);
    }
    return scene;
}

}  // namespace

bool startBoard(GameManage& game, int mode) {
    // A board exists once the app has handed its catalogues over (at launch).
    const BoardKindInfo* board = findBoardKind(mode);
    if (board == nullptr || game.catalogues() == nullptr) {
        eng::log("startBoard: no board for mode %d; the scene is left as it is", mode);
        return false;
    }
    game.gameMode = mode;
    showScene([&game, board] { return createBoardScene(game, *board); },
              boardImages(game, board->kind));
    return true;
}
eng::Scene* createFirstScene(GameManage& game) {
    eng::Scene* scene = eng::Scene::create();
    scene->setName("menu");
    if (BriselPuzzleMainMenuLayer* menu = BriselPuzzleMainMenuLayer::create(game)) {
        scene->addChild(menu);
    } else {
        eng::log("createFirstScene: the main menu failed to set itself up; showing an empty scene");
    }
    return scene;
}

eng::Scene* createBlankFirstScene() {
    BriselPuzzleMainMenuLayer::applyEffectsVolume();
    return eng::Scene::create();
}

void returnToMenu(GameManage& game) {
    showScene([&game] { return createFirstScene(game); },
              BriselPuzzleMainMenuLayer::imagesAtBuild(game.gameMode));
}
