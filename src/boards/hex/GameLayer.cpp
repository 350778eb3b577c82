#include "boards/hex/GameLayer.h"

#include <algorithm>
#include <new>

#include "app/BoardLauncher.h"
#include "app/Environment.h"
#include "boards/BoardEffects.h"
#include "boards/NearestCell.h"
#include "boards/PauseShortcut.h"
#include "boards/PieceTray.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "screens/BriselOverLayer.h"
#include "screens/BriselPauseLayer.h"
#include "screens/ScreenLayout.h"
#include "state/GameManage.h"

namespace {
constexpr int kCellZ = 1;
constexpr int kWaitingZ = 10;
constexpr int kLayoutZ = 40;
constexpr int kGreyZ = 40;
constexpr int kNewBestZ = 100;
constexpr int kEffectZ = 1000;
constexpr float kSlotScale = 0.6f;
constexpr float kColumnPitch = 80.0f;
constexpr float kRowPitch = 68.0f;
constexpr float kSnapDistance = 48.0f;
// A resumed game may already be stuck; it is tested once it is on screen.
constexpr float kResumeCheckDelay = 0.4f;
const char* const kGreyEffectName = "gameOverGrey";
}  // namespace

GameLayer* GameLayer::create(GameManage& game, const PendingTileManager& shapes) {
    auto* layer = new (std::nothrow) GameLayer(game, shapes);
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameLayer::GameLayer(GameManage& game, const PendingTileManager& shapes)
    : game_(game), shapes_(shapes) {
    gEnv->hexLayer = this;
}

GameLayer::~GameLayer() {
    if (gEnv->hexLayer == this) gEnv->hexLayer = nullptr;
}

bool GameLayer::init() {
    if (!LayerColor::init(eng::Color4B(32, 42, 54, 255))) return false;
    model_ = std::make_unique<HexBoard>(shapes_, random_);

    auto& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    const eng::Vec2 origin = director.getVisibleOrigin();
    if (eng::Sprite* background = eng::Sprite::create("LBX_ground.jpg")) {
        background->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
        addChild(background, 0);
    } else {
        eng::log("GameLayer::init: background \"LBX_ground.jpg\" is missing; plain colour");
    }
    setUpLayout(visible);

    const double originX = visible.width * 0.5 - 312.0 - 52.5 + 45.0;
    boardOrigin_ = eng::Vec2(static_cast<float>(originX), visible.height * 0.5f + 355.0f);
    slotCentre_ = eng::Vec2(visible.width * 0.5f, visible.height * 0.5f - 390.0f);
    const float slotY = slotCentre_.y - 85.0f;
    slotRects_[0] = eng::Rect(slotCentre_.x - 100.0f, slotY, 200.0f, 170.0f);
    slotRects_[1] = eng::Rect(slotCentre_.x - 240.0f - 100.0f, slotY, 200.0f, 170.0f);
    slotRects_[2] = eng::Rect(slotCentre_.x + 240.0f - 100.0f, slotY, 200.0f, 170.0f);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        return onTouchBegan(t->getLocation());
    };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t->getLocation()); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t->getLocation()); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    addPauseShortcut(this, [this] { enterBtnPause(this, eng::ui::TouchEventType::ENDED); });

    shownScore_ = 0;
    scheduleUpdate();
    if (game_.validHexMatrixData()) {
        loadFromArchieve();
    } else {
        restart();
    }
    BriselPuzzleGlobalPlatform::playAd(true);
    // The hexagonal board plays without music.
    eng::AudioEngine::instance().stopBackgroundMusic();
    effectImages_ = warmBoardEffectImages("mk_hexflash.png", game_.chineseText);
    std::vector<std::string> comboSounds;
    for (int combo = 1; combo <= HexBoard::kComboSounds; ++combo) {
        comboSounds.push_back("ui_yj" + std::to_string(combo) + ".mp3");
    }
    game_.preloadSoundEffects(firstMoveSounds(std::move(comboSounds)));
    return true;
}

void GameLayer::setUpLayout(const eng::Size& visible) {
    const float dx = visible.width * 0.5f - 360.0f;
    const float dy = visible.height * 0.5f - 640.0f;
    eng::Node* root = loadScreenLayout("game.csb");
    if (root == nullptr) {
        eng::log("GameLayer: layout \"game.csb\" could not be loaded; no buttons or score labels");
        return;
    }
    addChild(root, kLayoutZ);
    root->setPosition(dx, dy);
    // The buttons keep their distance from the screen's top corners on any screen size.
    if (eng::Node* pause = findScreenButton(
            root, "btnprev",
            [this](eng::Ref* s, eng::ui::TouchEventType t) { enterBtnPause(s, t); })) {
        pause->setPositionX(dx + 656.0f);
        pause->setPositionY(pause->getPositionY() + dy);
    }
    if (eng::Node* menu = findScreenButton(
            root, "btnreplay",
            [this](eng::Ref* s, eng::ui::TouchEventType t) { enterBtnMenu(s, t); })) {
        menu->setPositionX(64.0f - dx);
        menu->setPositionY(menu->getPositionY() + dy);
    }
    eng::Node* rank = findScreenNode(root, "rank");
    curScoreLabel_ = findScreenLabel(root, "curScore");
    bestScoreLabel_ = findScreenLabel(root, "maxScore_dongri");
    setLabelNumber(curScoreLabel_, 0);
    setLabelNumber(bestScoreLabel_, game_.getHexGameMaxScore());
    eng::Node* labels[] = {labelNode(curScoreLabel_), labelNode(bestScoreLabel_)};
    if (BriselPuzzleGlobalPlatform::isIphoneX()) {
        if (rank != nullptr) rank->setPositionY(rank->getPositionY() + dy - 135.0f);
        for (eng::Node* label : labels) {
            if (label != nullptr) label->setScale(1.2f);
        }
    } else {
        for (eng::Node* label : labels) {
            if (label != nullptr) label->setPositionY(label->getPositionY() + dy);
        }
    }
}

void GameLayer::playSound(const std::string& file) const {
    if (!file.empty()) game_.playSoundEffect(file);
}

eng::Vec2 GameLayer::getPointByRowCol(int row, int col) const {
    const double x = static_cast<double>(kColumnPitch * col) + (row % 2 != 0 ? 40.0 : 0.0) +
                     static_cast<double>(boardOrigin_.x);
    return eng::Vec2(static_cast<float>(x), boardOrigin_.y - kRowPitch * row);
}

bool GameLayer::getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const {
    NearestCell nearest(p);
    for (int r = 0; r < kHexGridSize; ++r) {
        for (int c = 0; c < kHexGridSize; ++c) {
            if (cells_[r][c] != nullptr) nearest.offer(cells_[r][c]->getPosition(), r, c);
        }
    }
    row = nearest.row();
    col = nearest.col();
    return nearest.closerThan(kSnapDistance);
}

GameElement* GameLayer::cellSprite(int row, int col) const {
    return isHexCell(row, col) ? cells_[row][col] : nullptr;
}

// --- touches ---

bool GameLayer::onTouchBegan(eng::Vec2 p) {
    if (isGameOver()) return true;
    if (pickUpAt(pendingNodes_, selectedNode_, p) != nullptr) playSound("Click-shape.mp3");
    return true;
}

void GameLayer::onTouchMoved(eng::Vec2 p) {
    if (isGameOver()) {
        putBackHeld(selectedNode_);
        return;
    }
    if (selectedNode_ == nullptr) return;
    selectedNode_->setPosition(p + selectedNode_->getOffsetSize());
    matchTiles(selectedNode_);
}

void GameLayer::onTouchEnded(eng::Vec2 p) {
    if (isGameOver()) {
        putBackHeld(selectedNode_);
        return;
    }
    if (selectedNode_ == nullptr) return;
    PendingNode* piece = selectedNode_;
    selectedNode_ = nullptr;
    std::optional<HexPlacement> placement;
    if (std::optional<HexCell> anchor = matchTiles(piece)) {
        placement = model_->place(indexOfPiece(pendingNodes_, piece), anchor->row, anchor->col);
    }
    if (!placement) {
        resetTipsTiles();
        playSound("Move-Fail.mp3");
        fadeOut(piece);
        return;
    }
    // The placed cells go over the preview, which stays beneath them.
    for (HexCell c : placement->filled) {
        if (GameElement* cell = cellSprite(c.row, c.col)) {
            cell->setMyColor(placement->shape.group);
            cell->runAction(eng::FadeIn::create(0.1f));
        }
    }
    preview_.clear();
    removePendingNode(piece, *placement);
    checkToCrush(*placement);
    playSound("Move-Success.mp3");
    // Every placement is kept at once, so that a killed process loses at most the move being
    // made (a phone may end the app without a call to the background).
    saveMatrixData();
}

std::optional<HexCell> GameLayer::matchTiles(PendingNode* piece) {
    resetTipsTiles();
    if (piece == nullptr || piece->tile == nullptr) return std::nullopt;
    eng::Vec2 first = convertToNodeSpace(piece->convertToWorldSpace(piece->firstCellPosition()));
    int row = 0;
    int col = 0;
    if (!getRowAndColByPoint(first, row, col)) return std::nullopt;
    if (row < 0 || row > 9 || col < 0 || col > 9) return std::nullopt;
    std::optional<std::vector<HexCell>> covered = model_->cover(*piece->tile, row, col);
    if (!covered) return std::nullopt;
    preview_ = std::move(*covered);
    showTipsTiles(piece->tile->group);
    return HexCell{row, col};
}

void GameLayer::resetTipsTiles() {
    for (HexCell c : preview_) {
        if (GameElement* cell = cellSprite(c.row, c.col)) cell->setMyColor(-1);
    }
    preview_.clear();
}

void GameLayer::showTipsTiles(int group) {
    // The preview shows full fill sprites, not translucent ones.
    for (HexCell c : preview_) {
        if (GameElement* cell = cellSprite(c.row, c.col)) cell->setMyColor(group);
    }
}

void GameLayer::fadeIn(PendingNode* piece, eng::Vec2 p) {
    piece->pickUp(p + piece->getOffsetSize());
}

void GameLayer::fadeOut(PendingNode* piece) {
    piece->putBack();
}

void GameLayer::removePendingNode(PendingNode* piece, const HexPlacement& placement) {
    auto it = std::find(pendingNodes_.begin(), pendingNodes_.end(), piece);
    if (it != pendingNodes_.end()) pendingNodes_.erase(it);
    piece->touchUpEvent();
    piece->moveToMatch(getPointByRowCol(placement.anchor.row, placement.anchor.col));
    for (PieceId id : placement.drawn) bornPendingNode(id);
    resetAllPendingNode();
}

void GameLayer::bornPendingNode(PieceId id) {
    PendingNode* piece = PendingNode::create();
    const PendingTile* tile = shapes_.getTiles(id.group, id.variant);
    if (piece == nullptr || tile == nullptr) {
        eng::log("GameLayer: could not show the new piece (%d, %d)", id.group, id.variant);
        return;
    }
    piece->tile = tile;
    piece->configData();
    piece->setScale(kSlotScale);
    addChild(piece, kWaitingZ);
    // It enters from beyond the right edge.
    float w = eng::Director::instance().getVisibleSize().width;
    piece->setPosition(w + piece->offsetSize.width, 0.0f);
    pendingNodes_.push_back(piece);
}

void GameLayer::resetAllPendingNode() {
    static constexpr float kSlotSteps[3] = {-3.0f, 0.0f, 3.0f};
    const int n = std::min<int>(3, static_cast<int>(pendingNodes_.size()));
    for (int k = 0; k < n; ++k) {
        PendingNode* piece = pendingNodes_[k];
        piece->touchRect = eng::Rect(slotCentre_.x + kColumnPitch * kSlotSteps[k] - 100.0f,
                                     slotCentre_.y - 85.0f, 200.0f, 170.0f);
        eng::Vec2 origin = piece->getOrginPos();
        piece->homePos = eng::Vec2(piece->touchRect.origin.x + 100.0f - origin.x,
                                   piece->touchRect.origin.y + 85.0f - origin.y);
        piece->setLocalZOrder(kWaitingZ);
        piece->runAction(eng::Spawn::create(
            {eng::ScaleTo::create(0.3f, kSlotScale), eng::MoveTo::create(0.3f, piece->homePos)}));
    }
}

void GameLayer::enterBtnPause(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    saveMatrixData();
    if (BriselPauseLayer* pause = BriselPauseLayer::create(game_, *this)) addChild(pause, kEffectZ);
}

void GameLayer::enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    saveMatrixData();
    returnToMenu(game_);
}

// --- lines and score ---

void GameLayer::checkToCrush(const HexPlacement& placement) {
    // With lines waiting, the model clears them as the frames go by (update).
    if (placement.leavesLinesWaiting()) return;
    animScore(getPointByRowCol(placement.anchor.row, placement.anchor.col), placement.points, true);
    runAfter(0.4f, [this] { checkGameOver(); });
}

bool GameLayer::isUpdateResting() const {
    return !model_->isClearing() && shownScore_ >= model_->score();
}

void GameLayer::update(float dt) {
    if (std::optional<HexLineClear> line = model_->advance(dt)) {
        showLineClear(*line);
        // A line cleared after its placement changes the cells and the score: kept as well.
        saveMatrixData();
    }
    updateScoreCounter();
}

void GameLayer::showLineClear(const HexLineClear& line) {
    const HexCell middle = line.cells[line.middle];
    const eng::Vec2 at = getPointByRowCol(middle.row, middle.col);
    if (line.bonus > 0) animScore(at, line.bonus, false);
    playSound("ui_yj" + std::to_string(line.comboSound) + ".mp3");
    if (line.points > 0) animScore(at, line.points, true);
    for (auto it = line.cells.rbegin(); it != line.cells.rend(); ++it) {
        GameElement* cell = cellSprite(it->row, it->col);
        if (cell == nullptr) continue;
        cell->stopAllActions();
        cell->setMyColor(-1);
        if (eng::Node* effect = createBoardAnimation("MK_xc01")) {
            effect->setPosition(cell->getPosition() + eng::Vec2(0.5f, 0.5f));
            effect->setScale(1.0f);
            addChild(effect, kEffectZ);
            playBoardAnimation(effect, "Animation2");
            effect->runAction(
                eng::Sequence::create({eng::DelayTime::create(0.5f), eng::RemoveSelf::create()}));
        }
    }
    if (!line.last) return;
    if (line.praise > 0) {
        const std::string k = std::to_string(line.praise);
        playSound("fk_" + k + "_beautiful.mp3");
        if (eng::Sprite* praise = eng::Sprite::create("fk_" + k + ".png")) {
            eng::Size win = eng::Director::instance().getWinSize();
            praise->setPosition(win.width * 0.5f - 5.0f, win.height * 0.5f + 120.0f);
            praise->setScale(0.536f);
            addChild(praise, kEffectZ);
            praise->runAction(eng::Sequence::create(
                {eng::ScaleTo::create(0.402f, 1.5f), eng::DelayTime::create(1.0f),
                 eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
        }
    }
    runAfter(0.3f, [this] { checkGameOver(); });
}

void GameLayer::animScore(eng::Vec2 p, int value, bool fly) {
    showScorePopup(*this, popupPoint(p, eng::Director::instance().getWinSize().width), value, fly);
}

void GameLayer::updateScoreCounter() {
    const int score = model_->score();
    if (shownScore_ >= score) return;
    if (curScoreLabel_ != nullptr && curScoreLabel_->getNumberOfRunningActions() == 0) {
        // The label pulses while it counts.
        const bool tall = BriselPuzzleGlobalPlatform::isIphoneX();
        curScoreLabel_->runAction(
            eng::Sequence::create({eng::ScaleTo::create(0.5f, tall ? 1.5f : 1.3f),
                                   eng::ScaleTo::create(0.5f, tall ? 1.2f : 1.0f)}));
    }
    shownScore_ = std::min(score, shownScore_ + 3);
    setLabelNumber(curScoreLabel_, shownScore_);
    const int best = game_.getHexGameMaxScore();
    if (shownScore_ > best && best != 0 && !newRecordShown_) {
        newRecordShown_ = true;
        game_.setHexGameMaxScore(score);
        if (eng::Node* cheer = createBoardAnimation("juesAnimation")) {
            eng::Size visible = eng::Director::instance().getVisibleSize();
            cheer->setPosition(visible.width * 0.5f, visible.height * 0.5f);
            addChild(cheer, kNewBestZ);
            playBoardAnimation(
                cheer, BriselPuzzleGlobalPlatform::isZh() != 0 ? "Animation1" : "Animation2");
            cheer->runAction(
                eng::Sequence::create({eng::DelayTime::create(2.0f), eng::RemoveSelf::create()}));
        }
        playSound("newrecord.mp3");
    }
}

// --- beginnings and ends ---

void GameLayer::runAfter(float seconds, std::function<void()> fn) {
    // A new game drops what the old one had scheduled.
    const unsigned serial = gameSerial_;
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create([this, serial, fn] {
             if (serial == gameSerial_) fn();
         })}));
}

void GameLayer::newGameShown() {
    ++gameSerial_;
    shownScore_ = model_->score();
    setLabelNumber(curScoreLabel_, model_->score());
    setLabelNumber(bestScoreLabel_, game_.getHexGameMaxScore());
    for (auto& row : cells_) {
        for (GameElement*& cell : row) {
            if (cell != nullptr) cell->removeFromParent();
            cell = nullptr;
        }
    }
    preview_.clear();
    while (eng::Node* effect = getChildByName(kGreyEffectName)) effect->removeFromParent();
    for (int r = 0; r < kHexGridSize; ++r) {
        for (int c = 0; c < kHexGridSize; ++c) {
            if (!isHexCell(r, c)) continue;
            GameElement* cell = GameElement::create(r, c);
            if (cell == nullptr) continue;
            cell->setPosition(getPointByRowCol(r, c));
            addChild(cell, kCellZ);
            cell->setMyColor(model_->cell(r, c));
            cells_[r][c] = cell;
        }
    }
    for (PendingNode* piece : pendingNodes_) piece->removeFromParent();
    pendingNodes_.clear();
    selectedNode_ = nullptr;
    // Left, middle, right, straight into their slots.
    static constexpr int kRectOfSlot[3] = {1, 0, 2};  // slotRects_ holds middle, left, right
    const std::vector<PieceId>& ids = model_->pieces();
    for (int slot = 0; slot < static_cast<int>(ids.size()) && slot < 3; ++slot) {
        PendingNode* piece = PendingNode::create();
        if (piece == nullptr) continue;
        piece->tile = model_->pieceShape(slot);
        piece->configData();
        const eng::Rect& rect = slotRects_[kRectOfSlot[slot]];
        eng::Vec2 origin = piece->getOrginPos();
        piece->homePos =
            eng::Vec2(rect.origin.x + 100.0f - origin.x, rect.origin.y + 85.0f - origin.y);
        piece->setPosition(piece->homePos);
        piece->setScale(kSlotScale);
        addChild(piece, kWaitingZ);
        piece->touchRect = rect;
        pendingNodes_.push_back(piece);
    }
}

void GameLayer::restart() {
    game_.resetHexMatrixData();
    BoardRecord record(game_.playerMatrixData, kHexBoardSlots);
    record.setScore(0);
    game_.saveData();
    newRecordShown_ = false;
    model_->restart();
    newGameShown();
}

void GameLayer::loadFromArchieve() {
    const BoardRecord record(game_.playerMatrixData, kHexBoardSlots);
    if (int replaced = model_->loadFrom(record)) {
        eng::log(
            "GameLayer::loadFromArchieve: %d saved piece(s) named no shape; drawn at random "
            "instead",
            replaced);
    }
    // A game that had already reached the best does not celebrate passing it again.
    newRecordShown_ = model_->score() >= game_.getHexGameMaxScore();
    newGameShown();
    runAfter(kResumeCheckDelay, [this] { checkGameOver(); });
}

void GameLayer::saveMatrixData() {
    if (model_->gameOver()) return;
    BoardRecord record(game_.playerMatrixData, kHexBoardSlots);
    model_->saveTo(record);
    game_.saveData();
}

void GameLayer::checkGameOver() {
    // While lines are still being cleared, cells are about to be freed: the test that runs after
    // the last line decides.
    if (model_->gameOver() || model_->isClearing()) return;
    HexGameOverVerdict verdict = model_->checkGameOver();
    for (std::size_t k = 0; k < pendingNodes_.size() && k < verdict.pieceFits.size(); ++k) {
        pendingNodes_[k]->setDimmed(!verdict.pieceFits[k]);
    }
    if (!verdict.over) return;
    putBackHeld(selectedNode_);
    // The finished game must not come back, and its score must not be lost.
    game_.resetHexMatrixData();
    BoardRecord record(game_.playerMatrixData, kHexBoardSlots);
    record.setScore(0);
    game_.saveData();
    game_.TotalScore = model_->score();
    game_.setHexGameMaxScore(model_->score());
    GameOverGrey(verdict.emptied);
    runAfter(0.15f, [this] {
        playSound("shitou.mp3");
        runAfter(2.3f, [this] { showGameOver(); });
    });
}

void GameLayer::GameOverGrey(const std::vector<HexCellValue>& emptied) {
    for (const HexCellValue& filled : emptied) {
        GameElement* cell = cellSprite(filled.cell.row, filled.cell.col);
        if (cell == nullptr) continue;
        cell->stopAllActions();
        eng::Node* effect = createBoardAnimation("Huidiao");
        if (effect == nullptr) effect = eng::Node::create();  // the cell still empties
        effect->setName(kGreyEffectName);
        effect->setPosition(cell->getPosition());
        effect->setScale(1.0f);
        effect->setVisible(false);
        addChild(effect, kGreyZ);
        // The wave starts at the bottom-left cell and ends at the top-right one.
        const float delay = (8 - filled.cell.row + filled.cell.col) * 0.08f;
        eng::RefPtr<GameElement> keep(cell);
        effect->runAction(eng::Sequence::create(
            {eng::DelayTime::create(delay), eng::CallFunc::create([keep, effect] {
                 keep->setMyColor(-1);
                 effect->setVisible(true);
                 playBoardAnimation(effect, "Animation2");
             }),
             eng::DelayTime::create(0.9f), eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
    }
}

void GameLayer::showGameOver() {
    // The final and best scores were recorded at the verdict.
    if (BriselOverLayer* over = BriselOverLayer::create(game_, *this)) addChild(over, kEffectZ);
}

BoardState GameLayer::boardState() const {
    BoardState state;
    state.score = model_->score();
    state.shownScore = shownScore_;
    state.gameOver = model_->gameOver();
    for (int r = 0; r < kHexGridSize; ++r) {
        std::vector<std::optional<int>> line;
        for (int c = 0; c < kHexGridSize; ++c) {
            if (cells_[r][c] == nullptr) {
                line.push_back(std::nullopt);
            } else {
                line.push_back(model_->cell(r, c));
            }
        }
        state.cells.push_back(std::move(line));
    }
    const std::vector<PieceId>& ids = model_->pieces();
    for (std::size_t i = 0; i < pendingNodes_.size(); ++i) {
        state.pieces.push_back(pendingNodes_[i]->describe(i < ids.size() ? ids[i] : PieceId{}));
        if (pendingNodes_[i] == selectedNode_) state.selected = static_cast<int>(i);
    }
    return state;
}
