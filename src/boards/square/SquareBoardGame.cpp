// Beginnings and ends of a square-board game as the screen shows them: fresh start, resume,
// saving, the game-over test with its hints, the grey-out wave and the final score.
#include "boards/BoardEffects.h"
#include "boards/PieceTray.h"
#include "boards/square/SquareBoardLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "screens/BriselOverLayer.h"
#include "state/GameManage.h"

namespace {
const char* const kGreyEffectName = "gameOverGrey";
// A resumed game may already be stuck; it is tested once it is on screen.
constexpr float kResumeCheckDelay = 0.4f;
}  // namespace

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
    for (auto& row : cells_) {
        for (SquareGameElement*& cell : row) {
            if (cell != nullptr) cell->removeFromParent();
            cell = nullptr;
        }
    }
    preview_.clear();
    // A grey-out still running belongs to the game that has just ended.
    while (eng::Node* effect = getChildByName(kGreyEffectName)) effect->removeFromParent();
}

void SquareBoardLayer::buildCells() {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            SquareGameElement* cell = newCell(r, c);
            if (cell == nullptr) {
                eng::log("SquareBoardLayer: could not create cell (%d, %d)", r, c);
                continue;
            }
            cell->setPosition(getPointByRowCol(r, c));
            addChild(cell, kCellZ);
            cells_[r][c] = cell;
            cell->setMyColor(model_->cell(r, c));
        }
    }
}

void SquareBoardLayer::removePieces() {
    for (SquarePendingNode* piece : pendingNodes_) piece->removeFromParent();
    pendingNodes_.clear();
    // A piece still held (its touch cancelled) went with the others.
    selectedNode_ = nullptr;
}

void SquareBoardLayer::showScoreLabels() {
    setLabelNumber(curScoreLabel_, model_->score());
    setLabelNumber(bestScoreLabel_, game_.bestScore(kind_));
}

void SquareBoardLayer::newGameShown() {
    ++gameSerial_;
    shownScore_ = model_->score();
    showScoreLabels();
    removeCells();
    buildCells();
    removePieces();
    // The pieces of a fresh or resumed game are put straight into their slots (0 left, 1 middle,
    // 2 right), without animation.
    static constexpr int kRectOfSlot[3] = {1, 0, 2};  // slotRects_ holds middle, left, right
    const std::vector<PieceId>& ids = model_->pieces();
    for (int slot = 0; slot < static_cast<int>(ids.size()) && slot < 3; ++slot) {
        SquarePendingNode* piece = newPiece();
        if (piece == nullptr) continue;
        piece->tile = model_->pieceShape(slot);
        piece->configData();
        const eng::Rect& rect = slotRects_[kRectOfSlot[slot]];
        piece->homePos = eng::Vec2(rect.getMidX(), rect.getMidY()) - piece->getOrginPos();
        piece->setPosition(piece->homePos);
        piece->setScale(kSlotScale);
        addChild(piece, kWaitingZ);
        piece->touchRect = rect;
        pendingNodes_.push_back(piece);
    }
}

void SquareBoardLayer::restart() {
    game_.resetSavedGame(kind_);
    BoardRecord record = game_.savedGame(kind_);
    record.setScore(0);
    game_.saveData();
    newRecordShown_ = false;
    model_->restart();
    newGameShown();
}

void SquareBoardLayer::loadFromArchieve() {
    const BoardRecord record = game_.savedGame(kind_);
    if (int replaced = model_->loadFrom(record)) {
        eng::log(
            "SquareBoardLayer::loadFromArchieve: %d saved piece(s) named no shape; drawn at "
            "random instead",
            replaced);
    }
    // A game that had already reached the best does not celebrate passing it again.
    newRecordShown_ = model_->score() >= game_.bestScore(kind_);
    newGameShown();
    runAfter(kResumeCheckDelay, [this] { checkGameOver(); });
}

void SquareBoardLayer::saveMatrixData() {
    if (model_->gameOver()) return;
    BoardRecord record = game_.savedGame(kind_);
    model_->saveTo(record);
    game_.saveData();
}

void SquareBoardLayer::checkGameOver() {
    // Tests still pending from earlier placements find the game already decided.
    if (model_->gameOver() || verdictMustWait()) return;
    GameOverVerdict verdict = model_->checkGameOver();
    for (std::size_t k = 0; k < pendingNodes_.size() && k < verdict.pieceFits.size(); ++k) {
        pendingNodes_[k]->setDimmed(!verdict.pieceFits[k]);
    }
    if (!verdict.over) return;

    putBackHeld(selectedNode_);
    // The finished game must not come back, and its score must not be lost: the saved game is
    // erased and the scores recorded at once, before anything can interrupt the ending.
    game_.resetSavedGame(kind_);
    BoardRecord record = game_.savedGame(kind_);
    record.setScore(0);
    game_.saveData();
    game_.TotalScore = model_->score();
    game_.recordBestScore(kind_, model_->score());
    GameOverGrey(verdict.emptied);
    runAfter(0.15f, [this] {
        playSound("shitou.mp3");
        runAfter(2.5f, [this] { showGameOver(); });
    });
}

void SquareBoardLayer::GameOverGrey(const std::vector<CellValue>& emptied) {
    for (const CellValue& filled : emptied) {
        SquareGameElement* cell = cellSprite(filled.cell.row, filled.cell.col);
        if (cell == nullptr) continue;
        cell->stopAllActions();
        std::string movement = greyMovement(filled.value);
        eng::Node* effect = createBoardAnimation("Huidiao");
        if (effect == nullptr) effect = eng::Node::create();  // the cell still empties
        effect->setName(kGreyEffectName);
        effect->setPosition(cell->getPosition());
        effect->setScale(1.0f);
        addChild(effect, kGreyZ);
        effect->setVisible(false);
        // The wave runs along the diagonals from the bottom-left corner.
        float delay = (9 - filled.cell.row + filled.cell.col) * 0.08f;
        eng::RefPtr<SquareGameElement> keep(cell);
        effect->runAction(eng::Sequence::create(
            {eng::DelayTime::create(delay), eng::CallFunc::create([keep, effect, movement] {
                 keep->setMyColor(-1);
                 effect->setVisible(true);
                 playBoardAnimation(effect, movement);
             }),
             eng::DelayTime::create(0.9f), eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
    }
}

void SquareBoardLayer::showGameOver() {
    // The final and best scores were recorded at the verdict.
    if (BriselOverLayer* over = BriselOverLayer::create(game_, *this)) addChild(over, kEffectZ);
}
