/*
 * Runs the hexagonal board's screen, turning what the HexBoard model answers into sprites, sounds
 * and score popups. init() sets up the model, the layout and the geometry before the first game is
 * shown. A placement reaches showPlaced(), which settles the piece and brings in the drawn ones;
 * if lines are waiting, update() advances the model frame by frame and showLineClear() shows each
 * line it reports. The model changes first and the sprites follow. The game-over check is put off
 * until the placement's popup or the last line has had its moment.
 */
#include "boards/hex/GameLayer.h"

#include <algorithm>
#include <new>
#include <utility>

#include "boards/BoardEffects.h"
#include "boards/Environment.h"
#include "boards/NearestCell.h"
#include "boards/PauseShortcut.h"
#include "boards/PieceTray.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "engine/scene/events/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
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
constexpr int kEffectZ = 1000;
constexpr float kSlotScale = 0.6f;
constexpr float kColumnPitch = 80.0f;
constexpr float kRowPitch = 68.0f;
// Slightly more than the greatest distance a point between three neighbouring cells can have from
// the nearest centre: with pitches of 80 and 68 that is about 45.8. Lowering it below that would
// open gaps between the cells where a point finds none.
constexpr float kSnapDistance = 48.0f;
const char* const kGreyEffectName = "gameOverGrey";
}  // namespace

// On a failed init() the layer is deleted here, and its destructor withdraws the hexLayer entry
// that the constructor made.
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
    : BoardLayer(game, BoardKind::Hex), shapes_(shapes) {
    gEnv->hexLayer = this;
}

GameLayer::~GameLayer() {
    // A newer hex layer may already have put itself there, and its entry must stay.
    if (gEnv->hexLayer == this) gEnv->hexLayer = nullptr;
}

std::vector<std::string> GameLayer::imagesAtBuild() {
    std::vector<std::string> images = eng::LayoutReader::imageNames("game.csb");
    for (const char* image :
         {"LBX_ground.jpg", "lbx_fangkground.png", "lbx_fangk.png", "shadow.png"})
        images.emplace_back(image);
    return images;
}

// The order matters: the model, boardOrigin_ and slotRects_ must be ready before beginFirstGame(),
// because newGameShown() reads all three to place cells and pieces.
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

    // The centre of cell (0, 0), 319.5 left of the screen's middle and 355 above it. Cell (4, 4)
    // then lies 4 × 80 = 320 further right and 4 × 68 = 272 lower, so 0.5 right of the middle and
    // 83 above it.
    const double originX = visible.width * 0.5 - 312.0 - 52.5 + 45.0;
    boardOrigin_ = eng::Vec2(static_cast<float>(originX), visible.height * 0.5f + 355.0f);
    slotCentre_ = eng::Vec2(visible.width * 0.5f, visible.height * 0.5f - 390.0f);
    const float slotY = slotCentre_.y - 85.0f;
    // Stored as middle, left, right, an order that newGameShown() undoes with kRectOfSlot. Each
    // area is 200 × 170 around its slot's centre, the outer two 240 to either side, which is three
    // column pitches; resetAllPendingNode() computes the same places from those pitches.
    slotRects_[0] = eng::Rect(slotCentre_.x - 100.0f, slotY, 200.0f, 170.0f);
    slotRects_[1] = eng::Rect(slotCentre_.x - 240.0f - 100.0f, slotY, 200.0f, 170.0f);
    slotRects_[2] = eng::Rect(slotCentre_.x + 240.0f - 100.0f, slotY, 200.0f, 170.0f);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    // The layer covers the whole screen, so a touch it takes must remain available to other
    // listeners.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        return onTouchBegan(t->getLocation());
    };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t->getLocation()); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t->getLocation()); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    addPauseShortcut(this, [this] { enterBtnPause(this, eng::ui::TouchEventType::ENDED); });

    beginFirstGame();
    effectImages_ = warmBoardEffectImages("mk_hexflash.png", game().chineseText);
    std::vector<std::string> comboSounds;
    // These names must match the ones showLineClear() builds from comboSound, or the preloaded
    // files are not the ones played.
    for (int combo = 1; combo <= HexBoard::kComboSounds; ++combo) {
        comboSounds.push_back("ui_yj" + std::to_string(combo) + ".mp3");
    }
    game().preloadSoundEffects(firstMoveSounds(std::move(comboSounds)));
    return true;
}

// Places the layout, drawn for 720 × 1280, in the middle of the visible area: dx and dy are half
// of what the screen has beyond that size, and negative on a smaller one. Without the layout the
// game goes on, only without buttons and labels.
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
        // Positions are relative to the root, itself shifted by dx. On a screen 800 wide dx is 40:
        // the pause button gets 696, so 736 on the screen, and the menu button gets 24, so 64.
        // Both are then 64 from their side.
        pause->setPositionX(dx + 656.0f);
        // The root's own shift covers half of the extra height; adding dy again covers the other
        // half and keeps the distance from the top edge.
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
    setLabelNumber(bestScoreLabel_, game().bestScore(kind()));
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

// The centre of a cell in layer coordinates. Rows count downward, and odd rows sit half a column
// pitch to the right: row 3, column 2 lies 160 + 40 = 200 right of boardOrigin_ and 204 below it.
eng::Vec2 GameLayer::getPointByRowCol(int row, int col) const {
    const double x = static_cast<double>(kColumnPitch * col) + (row % 2 != 0 ? 40.0 : 0.0) +
                     static_cast<double>(boardOrigin_.x);
    return eng::Vec2(static_cast<float>(x), boardOrigin_.y - kRowPitch * row);
}

// Compares the point with every cell sprite present; grid places outside the hexagon hold null and
// are passed over. row and col are written even when the answer is false, so a caller must test
// the result before using them.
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

// The bounds check comes first, so any row and column may be asked for; the result can still be
// null where a sprite could not be created.
GameElement* GameLayer::cellSprite(int row, int col) const {
    return isHexCell(row, col) ? cells_[row][col] : nullptr;
}

// --- touches ---

void GameLayer::showPlaced(PendingNode* piece, const HexPlacement& placement) {
    // The model has already taken the placement; here the tray is brought up to date before the
    // score or the waiting lines are dealt with.
    removePendingNode(piece, placement);
    checkToCrush(placement);
}

// The piece must leave pendingNodes_ before resetAllPendingNode() runs, or it would be sent back
// to a slot while moveToMatch() takes it to the board. The drawn pieces come in before that call
// too, so that they get a slot in the same pass.
void GameLayer::removePendingNode(PendingNode* piece, const HexPlacement& placement) {
    auto it = std::find(pendingNodes_.begin(), pendingNodes_.end(), piece);
    if (it != pendingNodes_.end()) pendingNodes_.erase(it);
    piece->touchUpEvent();
    piece->moveToMatch(getPointByRowCol(placement.anchor.row, placement.anchor.col));
    for (PieceId id : placement.drawn) bornPendingNode(id);
    resetAllPendingNode();
}

// Gives the k-th piece in the list the k-th slot from the left, so the remaining pieces close up
// when one has gone. The touch area changes at once, while the sprite takes 0.3 s to slide there.
void GameLayer::resetAllPendingNode() {
    static constexpr float kSlotSteps[3] = {-3.0f, 0.0f, 3.0f};
    const int n = std::min<int>(3, static_cast<int>(pendingNodes_.size()));
    for (int k = 0; k < n; ++k) {
        PendingNode* piece = pendingNodes_[k];
        piece->touchRect = eng::Rect(slotCentre_.x + kColumnPitch * kSlotSteps[k] - 100.0f,
                                     slotCentre_.y - 85.0f, 200.0f, 170.0f);
        eng::Vec2 origin = piece->getOrginPos();
        // The 100 and 85 lead from the touch area's corner to its centre. Taking off the piece's
        // own origin offset then brings that point of the piece, not the node's position, to the
        // slot's centre.
        piece->homePos = eng::Vec2(piece->touchRect.origin.x + 100.0f - origin.x,
                                   piece->touchRect.origin.y + 85.0f - origin.y);
        piece->setLocalZOrder(kWaitingZ);
        piece->runAction(eng::Spawn::create(
            {eng::ScaleTo::create(0.3f, kSlotScale), eng::MoveTo::create(0.3f, piece->homePos)}));
    }
}

void GameLayer::enterBtnPause(eng::Ref* sender, eng::ui::TouchEventType type) {
    pauseButton(type);
}

void GameLayer::enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type) {
    menuButton(type);
}

// --- lines and score ---

void GameLayer::checkToCrush(const HexPlacement& placement) {
    // With lines waiting, the model clears them as the frames go by (update).
    if (placement.leavesLinesWaiting()) return;
    // Reached only when no line is waiting. Otherwise the check is scheduled by showLineClear()
    // after the last line, since cells still to be cleared could make room for a piece.
    animScore(getPointByRowCol(placement.anchor.row, placement.anchor.col), placement.points, true);
    runAfter(0.4f, [this] { checkGameOver(); });
}

// Both conditions are needed: without the first, waiting lines would stay uncleared; without the
// second, the label would stop short of the score.
bool GameLayer::isUpdateResting() const {
    return !model_->isClearing() && shownScore_ >= model_->score();
}

void GameLayer::update(float dt) {
    // At most one line is shown per frame. The model measures the pause between lines from dt, so
    // this must go on being called while it is clearing.
    if (std::optional<HexLineClear> line = model_->advance(dt)) {
        showLineClear(*line);
        // A line cleared after its placement changes the cells and the score: kept as well.
        saveMatrixData();
    }
    // The label pulses while it counts.
    countTowards(model_->score(), true);
}

// Shows one line the model has already cleared and scored. The popups start at the line's middle
// cell, and a bonus or points of 0 get none.
void GameLayer::showLineClear(const HexLineClear& line) {
    const BoardCell middle = line.cells[line.middle];
    const eng::Vec2 at = getPointByRowCol(middle.row, middle.col);
    if (line.bonus > 0) animScore(at, line.bonus, false);
    playSound("ui_yj" + std::to_string(line.comboSound) + ".mp3");
    if (line.points > 0) animScore(at, line.points, true);
    for (auto it = line.cells.rbegin(); it != line.cells.rend(); ++it) {
        GameElement* cell = cellSprite(it->row, it->col);
        if (cell == nullptr) continue;
        cell->stopAllActions();
        // Removes every fill on the cell, however many setMyColor() has stacked there.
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
    // Praise and the verdict belong to the whole placement, so earlier lines stop here; otherwise
    // the check would run while further lines were still waiting.
    if (!line.last) return;
    // A praise of 0 means none; any other value picks both the sound and the picture, so 2 gives
    // fk_2_beautiful.mp3 and fk_2.png.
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

PendingNode* GameLayer::newPiece() const {
    return PendingNode::create();
}

void GameLayer::onBestPassed() {
    // Recorded as soon as the best is passed, so the new best does not depend on the game being
    // played to its end.
    game().recordBestScore(kind(), score());
}

// --- beginnings and ends ---

void GameLayer::newGameShown() {
    // Rebuilds the whole picture from the model, for a fresh game and a restored one alike.
    // Everything left from the previous game goes first: cells, preview, grey effects and pieces.
    beginShownGame(model_->score());
    for (auto& row : cells_) {
        for (GameElement*& cell : row) {
            if (cell != nullptr) cell->removeFromParent();
            // The parent owned the sprite, so the pointer must not outlive its removal:
            // cellSprite() and getRowAndColByPoint() take any non-null entry as a live cell.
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
            // The value comes from the model, so filled cells of a restored board show their block
            // at once.
            cell->setMyColor(model_->cell(r, c));
            cells_[r][c] = cell;
        }
    }
    for (PendingNode* piece : pendingNodes_) piece->removeFromParent();
    pendingNodes_.clear();
    // The selected piece may be one of those just removed, and the pointer would be left dangling.
    selectedNode_ = nullptr;
    // Left, middle, right, straight into their slots.
    static constexpr int kRectOfSlot[3] = {1, 0, 2};  // slotRects_ holds middle, left, right
    const std::vector<PieceId>& ids = model_->pieces();
    for (int slot = 0; slot < static_cast<int>(ids.size()) && slot < 3; ++slot) {
        PendingNode* piece = newPiece();
        if (piece == nullptr) continue;
        piece->tile = model_->pieceShape(slot);
        piece->configData();
        const eng::Rect& rect = slotRects_[kRectOfSlot[slot]];
        eng::Vec2 origin = piece->getOrginPos();
        // The same home point that resetAllPendingNode() works out for this slot, so a piece that
        // keeps its slot does not shift at the next reset.
        piece->homePos =
            eng::Vec2(rect.origin.x + 100.0f - origin.x, rect.origin.y + 85.0f - origin.y);
        piece->setPosition(piece->homePos);
        piece->setScale(kSlotScale);
        addChild(piece, kWaitingZ);
        piece->touchRect = rect;
        pendingNodes_.push_back(piece);
    }
}

// Turns the board grey at the end of a game. The cells come as a list with their old values
// because the model no longer holds them.
void GameLayer::GameOverGrey(const std::vector<CellValue>& emptied) {
    for (const CellValue& filled : emptied) {
        GameElement* cell = cellSprite(filled.cell.row, filled.cell.col);
        if (cell == nullptr) continue;
        cell->stopAllActions();
        eng::Node* effect = createBoardAnimation("Huidiao");
        if (effect == nullptr) effect = eng::Node::create();  // the cell still empties
        // newGameShown() finds the effects by this name and removes them, so a wave still running
        // does not carry on over the new board.
        effect->setName(kGreyEffectName);
        effect->setPosition(cell->getPosition());
        effect->setScale(1.0f);
        effect->setVisible(false);
        addChild(effect, kGreyZ);
        // The wave starts at the bottom-left cell and ends at the top-right one.
        const float delay = (8 - filled.cell.row + filled.cell.col) * 0.08f;
        // The cell is held by a counted reference until its turn comes. The effect is captured as
        // a plain pointer because it owns the action: a counted reference would make it hold
        // itself.
        eng::RefPtr<GameElement> keep(cell);
        // The delay grows by 0.08 s for each row up and each column to the right: the cell in row
        // 4, column 4 turns after (8 - 4 + 4) × 0.08 = 0.64 s.
        effect->runAction(eng::Sequence::create(
            {eng::DelayTime::create(delay), eng::CallFunc::create([keep, effect] {
                 keep->setMyColor(-1);
                 effect->setVisible(true);
                 playBoardAnimation(effect, "Animation2");
             }),
             eng::DelayTime::create(0.9f), eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
    }
}
