#include "boards/classic/BriselPuzzleGameLayer.h"

#include "app/BoardLauncher.h"
#include "app/Environment.h"
#include "boards/classic/BriselPuzzleGameElement.h"
#include "boards/classic/BriselPuzzlePendingNode.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "state/GameManage.h"

namespace {

SquareBoardSettings classicSettings() {
    SquareBoardSettings s;
    s.cellsSlot = MatrixSlot::kClassicCells;
    s.scoreSlot = MatrixSlot::kClassicScore;
    s.piecesSlot = MatrixSlot::kClassicPieces;
    return s;
}

}  // namespace

BriselPuzzleGameLayer* BriselPuzzleGameLayer::create() {
    return eng::createObject<BriselPuzzleGameLayer>();
}

BriselPuzzleGameLayer::BriselPuzzleGameLayer() : SquareBoardLayer(classicSettings()) {
    gEnv->classicLayer = this;
}

BriselPuzzleGameLayer::~BriselPuzzleGameLayer() {
    if (gEnv->classicLayer == this) gEnv->classicLayer = nullptr;
    // Leaving in the middle of a game keeps it for the next visit.
    if (!gameOver && score > 0) saveMatrixData();
}

void BriselPuzzleGameLayer::onEnterTransitionDidFinish() {
    SquareBoardLayer::onEnterTransitionDidFinish();
    if (eng::KeyValueStore::instance().getIntegerForKey("FirstChoose", 0) == 0) {
        // The how-to page (GameDesc) opens here over the first classic game, and "FirstChoose"
        // is then set to 1. Until the page exists nothing is shown and the key stays unset, so
        // the first game after it arrives still shows it.
    }
}

const SquareTileCatalogue* BriselPuzzleGameLayer::catalogue() const {
    if (gEnv->classicTileManager != nullptr) return gEnv->classicTileManager;
    // Only a board started without the launch sequence gets here.
    static BriselPuzzlePendingTileManager* fallback = [] {
        eng::log("BriselPuzzleGameLayer: no classic catalogue in the environment; building one");
        auto* shapes = new BriselPuzzlePendingTileManager();
        shapes->init();
        return shapes;
    }();
    return fallback;
}

SquarePendingNode* BriselPuzzleGameLayer::newPiece() const {
    return BriselPuzzlePendingNode::create();
}

SquareGameElement* BriselPuzzleGameLayer::newCell(int row, int col) const {
    return BriselPuzzleGameElement::create(row, col);
}

int& BriselPuzzleGameLayer::recordSlot(int index) {
    return GameManage::playerMatrixData[index];
}

bool BriselPuzzleGameLayer::hasSavedGame() const {
    return GameManage::validMatrixData();
}

void BriselPuzzleGameLayer::resetSavedGame() {
    GameManage::resetMatrixData();
}

void BriselPuzzleGameLayer::writeRecords() {
    GameManage::saveData();
}

int BriselPuzzleGameLayer::bestScore() const {
    return GameManage::getGameMaxScore();
}

void BriselPuzzleGameLayer::recordBestScore(int value) {
    GameManage::setGameMaxScore(value);
}

void BriselPuzzleGameLayer::recordFinalScore(int value) {
    GameManage::TotalScore = value;
}

void BriselPuzzleGameLayer::onBestPassed() {
    // The classic best follows the running score from the moment it is passed.
    GameManage::setGameMaxScore(score);
}

void BriselPuzzleGameLayer::playSound(const std::string& file) const {
    if (!file.empty()) GameManage::playSoundEffect(file);
}

void BriselPuzzleGameLayer::openPauseOverlay() {
    // The pause overlay (BriselPauseLayer) is added here at z-order 1000; the board has just
    // been saved.
}

void BriselPuzzleGameLayer::openGameOverOverlay() {
    // The game-over overlay (BriselOverLayer) is added here at z-order 1000; the final score
    // and the best are already recorded.
}

void BriselPuzzleGameLayer::leaveBoard() {
    // Goes to the main menu's scene once the menu exists; createFirstScene() builds it.
    eng::Director::instance().replaceSceneWithFade(createFirstScene(), 0.36f);
}

bool BriselPuzzleGameLayer::isChineseDevice() const {
    return BriselPuzzleGlobalPlatform::isZh() != 0;
}

bool BriselPuzzleGameLayer::isTallScreen() const {
    return BriselPuzzleGlobalPlatform::isIphoneX();
}

void BriselPuzzleGameLayer::showBanner() {
    BriselPuzzleGlobalPlatform::playAd(true);
}

void BriselPuzzleGameLayer::stopMusic() {
    eng::AudioEngine::instance().stopBackgroundMusic();
}
