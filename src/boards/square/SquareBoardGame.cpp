// Beginnings and ends of a square-board game: fresh start, resume, saving, the game-over test
// with its hints, the grey-out wave and the final score.
#include "boards/square/SquareBoardEffects.h"
#include "boards/square/SquareBoardLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"

namespace {
constexpr int kCellZ = 1;
constexpr int kGreyZ = 40;
const char* const kGreyEffectName = "gameOverGrey";
}  // namespace

const SquarePendingTile* SquareBoardLayer::drawTile() const {
    const SquareTileCatalogue* shapes = catalogue();
    const SquarePendingTile* tile = shapes != nullptr ? shapes->randTiles() : nullptr;
    if (tile == nullptr) eng::log("SquareBoardLayer: the piece catalogue gave no shape");
    return tile;
}

void SquareBoardLayer::runAfter(float seconds, std::function<void()> fn) {
    // A restart or resume starts a new game; steps scheduled for the old one are dropped.
    const unsigned game = gameSerial_;
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create([this, game, fn] {
             if (game == gameSerial_) fn();
         })}));
}

void SquareBoardLayer::afterPlacement(float seconds) {
    runAfter(seconds, [this] { checkGameOver(); });
}

void SquareBoardLayer::removeCells() {
    for (auto& row : cells) {
        for (SquareGameElement*& cell : row) {
            if (cell != nullptr) cell->removeFromParent();
            cell = nullptr;
        }
    }
    crushList.clear();
    // A grey-out still running belongs to the game that has just ended.
    while (eng::Node* effect = getChildByName(kGreyEffectName)) effect->removeFromParent();
}

void SquareBoardLayer::buildCells(const int* values) {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            SquareGameElement* cell = newCell(r, c);
            if (cell == nullptr) {
                eng::log("SquareBoardLayer: could not create cell (%d, %d)", r, c);
                continue;
            }
            cell->setPosition(getPointByRowCol(r, c));
            addChild(cell, kCellZ);
            cells[r][c] = cell;
            int value = values != nullptr ? values[kBoardSize * r + c] : -1;
            cell->setMyColor(value);
            cell->filled = value >= 0;
        }
    }
}

void SquareBoardLayer::removePieces() {
    for (SquarePendingNode* piece : pendingNodes) piece->removeFromParent();
    pendingNodes.clear();
    // A piece still held (its touch cancelled) went with the others.
    selectedNode = nullptr;
}

void SquareBoardLayer::showScoreLabels() {
    setLabelNumber(curScoreLabel, score);
    setLabelNumber(bestScoreLabel, bestScore());
}

void SquareBoardLayer::restart() {
    resetSavedGame();
    recordSlot(settings_.scoreSlot) = 0;
    writeRecords();
    ++gameSerial_;
    newRecordShown = false;
    removeCells();
    score = 0;
    shownScore = 0;
    showScoreLabels();
    buildCells(nullptr);
    removePieces();
    for (int slot = 0; slot < 3; ++slot) {
        SquarePendingNode* piece = newPiece();
        if (piece == nullptr) continue;
        piece->tile = drawTile();
        placeInFreshSlot(piece, slot);
    }
    gameOver = false;
}

void SquareBoardLayer::loadFromArchieve() {
    ++gameSerial_;
    newRecordShown = false;
    score = shownScore = recordSlot(settings_.scoreSlot);
    // A game that had already reached the best does not celebrate passing it again.
    if (score >= bestScore()) newRecordShown = true;
    showScoreLabels();
    int values[kBoardSize * kBoardSize];
    for (int i = 0; i < kBoardSize * kBoardSize; ++i)
        values[i] = recordSlot(settings_.cellsSlot + i);
    removeCells();
    buildCells(values);
    removePieces();
    resumePieces();
    gameOver = false;
}

void SquareBoardLayer::resumePieces() {
    for (int slot = 0; slot < 3; ++slot) {
        int group = recordSlot(settings_.piecesSlot + 2 * slot);
        int variant = recordSlot(settings_.piecesSlot + 2 * slot + 1);
        const SquareTileCatalogue* shapes = catalogue();
        const SquarePendingTile* tile =
            shapes != nullptr ? shapes->getTiles(group, variant) : nullptr;
        if (tile == nullptr) {
            eng::log(
                "SquareBoardLayer::loadFromArchieve: saved piece %d (%d, %d) names no shape; "
                "drawing a random one",
                slot, group, variant);
            tile = drawTile();
        }
        SquarePendingNode* piece = newPiece();
        if (piece == nullptr) continue;
        piece->tile = tile;
        placeInFreshSlot(piece, slot);
    }
}

void SquareBoardLayer::savePieces() {
    if (pendingNodes.size() < 3) return;
    for (int k = 0; k < 3; ++k) {
        const SquarePendingTile* tile = pendingNodes[k]->tile;
        recordSlot(settings_.piecesSlot + 2 * k) = tile != nullptr ? tile->group : -1;
        recordSlot(settings_.piecesSlot + 2 * k + 1) = tile != nullptr ? tile->variant : -1;
    }
}

void SquareBoardLayer::saveMatrixData() {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            const SquareGameElement* cell = cells[r][c];
            recordSlot(settings_.cellsSlot + kBoardSize * r + c) =
                cell != nullptr && cell->filled ? cell->colorIndex : -1;
        }
    }
    savePieces();
    if (score > 0) recordSlot(settings_.scoreSlot) = score;
    writeRecords();
}

void SquareBoardLayer::checkGameOver() {
    gameOver = true;
    for (SquarePendingNode* piece : pendingNodes) {
        if (piece->noMatchTiles()) {
            piece->setDimmed(true);
        } else {
            gameOver = false;
            piece->setDimmed(false);
        }
    }
    if (!gameOver) return;

    // The finished game must not come back: it is erased at once.
    resetSavedGame();
    recordSlot(settings_.scoreSlot) = 0;
    writeRecords();
    GameOverGrey();
    runAfter(0.15f, [this] {
        playSound("shitou.mp3");
        runAfter(2.5f, [this] { showGameOver(); });
    });
}

void SquareBoardLayer::GameOverGrey() {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            SquareGameElement* cell = cells[r][c];
            if (cell == nullptr || !cell->filled) continue;
            cell->stopAllActions();
            cell->filled = false;
            std::string movement = greyMovement(cell->colorIndex);
            eng::Node* effect = createBoardAnimation("Huidiao");
            if (effect == nullptr) effect = eng::Node::create();  // the cell still empties
            effect->setName(kGreyEffectName);
            effect->setPosition(cell->getPosition());
            effect->setScale(1.0f);
            addChild(effect, kGreyZ);
            effect->setVisible(false);
            // The wave runs along the diagonals from the bottom-left corner.
            float delay = (9 - r + c) * 0.08f;
            eng::RefPtr<SquareGameElement> keep(cell);
            effect->runAction(eng::Sequence::create(
                {eng::DelayTime::create(delay), eng::CallFunc::create([keep, effect, movement] {
                     keep->setMyColor(-1);
                     effect->setVisible(true);
                     playBoardAnimation(effect, movement);
                 }),
                 eng::DelayTime::create(0.9f), eng::FadeOut::create(0.5f),
                 eng::RemoveSelf::create()}));
        }
    }
}

void SquareBoardLayer::showGameOver() {
    recordFinalScore(score);
    recordBestScore(score);
    openGameOverOverlay();
}
