#include "app/BoardLauncher.h"

#include <functional>

#include "app/Environment.h"
#include "boards/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/gem/GemGameLayer.h"
#include "boards/hex/GameLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/BriselPuzzleMainMenuLayer.h"
#include "state/GameManage.h"

namespace {
constexpr float kSceneFadeSeconds = 0.36f;

// Fades to the scene `make` builds. The scene is built at the middle of the fade, once the one it
// replaces is gone, so that the images of the two screens are never held at once; with nothing
// running it is built and shown at once.
void showScene(std::function<eng::Scene*()> make) {
    auto& director = eng::Director::instance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(make());  // nothing to fade from
    } else {
        director.replaceSceneWithFade(std::move(make), kSceneFadeSeconds);
    }
}
}  // namespace

namespace {

// Whether the board of a mode exists (its catalogue built at launch).
bool boardAvailable(int mode) {
    switch (mode) {
        case kClassicBoard:
            return gEnv->classicTileManager != nullptr;
        case kHexBoard:
            return gEnv->hexTileManager != nullptr;
        case kGemBoard:
            return gEnv->gemTileManager != nullptr;
        default:
            return false;
    }
}

// The board layer of an available mode, or null when it fails to set itself up.
eng::Node* createBoardLayer(GameManage& game, int mode) {
    if (mode == kHexBoard) return GameLayer::create(game, *gEnv->hexTileManager);
    if (mode == kGemBoard) return GemGameLayer::create(game, *gEnv->gemTileManager);
    return BriselPuzzleGameLayer::create(game, *gEnv->classicTileManager);
}

const char* sceneName(int mode) {
    return mode == kHexBoard ? "hex" : mode == kGemBoard ? "gem" : "classic";
}

// The board's scene; seeded here, so that the deal follows the seed whenever the scene is built.
eng::Scene* createBoardScene(GameManage& game, int mode) {
    seedRandom();
    eng::Scene* scene = eng::Scene::create();
    scene->setName(sceneName(mode));
    if (eng::Node* layer = createBoardLayer(game, mode)) {
        scene->addChild(layer);
    } else {
        // As the menu's play button does: a board that fails to set up leaves an empty scene.
        eng::log("startBoard: the %s board failed to set itself up; showing an empty scene",
                 sceneName(mode));
    }
    return scene;
}

}  // namespace

bool startBoard(GameManage& game, int mode) {
    if (!boardAvailable(mode)) {
        eng::log("startBoard: no board for mode %d; the scene is left as it is", mode);
        return false;
    }
    game.gameMode = mode;
    showScene([&game, mode] { return createBoardScene(game, mode); });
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
    showScene([&game] { return createFirstScene(game); });
}
