/*
 * Supplies SquareBoardLayer with the classic shapes, pieces and cells, and opens the how-to page
 * over the first classic game. The stored FirstChoose value links two steps: imagesAtBuild reads
 * it to add the page's images, and onEnterTransitionDidFinish reads it again, shows the page and
 * sets it to 1. The constructor and destructor keep gEnv->classicLayer up to date.
 */
#include "boards/classic/BriselPuzzleGameLayer.h"

#include <new>

#include "boards/Environment.h"
#include "boards/classic/BriselPuzzleGameElement.h"
#include "boards/classic/BriselPuzzlePendingNode.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "engine/storage/KeyValueStore.h"
#include "screens/GameDesc.h"
#include "state/GameManage.h"

BriselPuzzleGameLayer* BriselPuzzleGameLayer::create(GameManage& game,
                                                     const BriselPuzzlePendingTileManager& shapes) {
    auto* layer = new (std::nothrow) BriselPuzzleGameLayer(game, shapes);
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A layer whose init failed was never autoreleased, so it is deleted directly; deleting null
    // does nothing.
    delete layer;
    return nullptr;
}

BriselPuzzleGameLayer::BriselPuzzleGameLayer(GameManage& game,
                                             const BriselPuzzlePendingTileManager& shapes)
    : SquareBoardLayer(game, BoardKind::Classic, SquareBoardSettings{}), shapes_(shapes) {
    gEnv->classicLayer = this;
}

BriselPuzzleGameLayer::~BriselPuzzleGameLayer() {
    // A newer classic layer may already have put itself in the field, and its pointer must stay.
    if (gEnv->classicLayer == this) gEnv->classicLayer = nullptr;
}

namespace {
// The how-to page has not been shown over a classic game yet.
bool howToPageDue(GameManage& game) {
    // A missing key reads as 0, so a fresh installation counts as due.
    return game.store().getIntegerForKey("FirstChoose", 0) == 0;
}
}  // namespace

std::vector<std::string> BriselPuzzleGameLayer::imagesAtBuild(GameManage& game) {
    std::vector<std::string> images = imagesAtBuildOfEverySquareBoard();
    if (howToPageDue(game)) {
        for (std::string& image : GameDesc::images()) images.push_back(std::move(image));
    }
    return images;
}

void BriselPuzzleGameLayer::onEnterTransitionDidFinish() {
    SquareBoardLayer::onEnterTransitionDidFinish();
    auto& store = game().store();
    if (!howToPageDue(game())) return;
    eng::Node* scene = getParent();
    GameDesc* page = GameDesc::create(game());
    if (scene == nullptr || page == nullptr) return;
    scene->addChild(page);
    // Written only once the page is in the scene, so a page that could not be created stays due
    // for the next classic game.
    store.setIntegerForKey("FirstChoose", 1);
}

std::unique_ptr<SquareBoard> BriselPuzzleGameLayer::newBoard(RandomSource& random) const {
    return std::make_unique<SquareBoard>(shapes_, random);
}

SquarePendingNode* BriselPuzzleGameLayer::newPiece() const {
    return BriselPuzzlePendingNode::create();
}

SquareGameElement* BriselPuzzleGameLayer::newCell(int row, int col) const {
    return BriselPuzzleGameElement::create(row, col);
}

// Reached from countTowards when the shown counter passes the best; score() may already be ahead
// of the number shown.
void BriselPuzzleGameLayer::onBestPassed() {
    // The classic best follows the running score from the moment it is passed.
    game().recordBestScore(kind(), score());
}
