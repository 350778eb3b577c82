#include "app/BoardLauncher.h"

#include "app/Environment.h"
#include "app/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "screens/BriselPuzzleMainMenuLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "state/GameManage.h"

namespace {
constexpr float kSceneFadeSeconds = 0.36f;

void showScene(eng::Scene* scene) {
    auto& director = eng::Director::instance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(scene);  // nothing to fade from
    } else {
        director.replaceSceneWithFade(scene, kSceneFadeSeconds);
    }
}
}  // namespace

bool startBoard(GameManage& game, int mode) {
    // The gem and hexagonal boards join here when they are built.
    if (mode != kClassicBoard) {
        eng::log("startBoard: no board for mode %d; the scene is left as it is", mode);
        return false;
    }

    if (gEnv->classicTileManager == nullptr) {
        eng::log(
            "startBoard: the classic catalogue has not been built; the scene is left as it is");
        return false;
    }

    game.gameMode = mode;
    seedRandom();

    eng::Scene* scene = eng::Scene::create();
    scene->setName("classic");
    BriselPuzzleGameLayer* layer = BriselPuzzleGameLayer::create(game, *gEnv->classicTileManager);
    if (layer != nullptr) {
        scene->addChild(layer);
    } else {
        eng::log("startBoard: the classic board failed to set itself up; showing an empty scene");
    }
    // As the menu's play button does: a board that fails to set up leaves an empty scene.
    showScene(scene);
    return layer != nullptr;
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

void returnToMenu(GameManage& game) {
    showScene(createFirstScene(game));
}
