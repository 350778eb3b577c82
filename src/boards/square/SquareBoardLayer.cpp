/*
 * Builds the screen of a square board and converts between points and cells. init makes the model
 * first, then the background, grounds, layout, slots and touch listener, and starts the first game
 * only once these are in place. Touches go from the listener to the layer's touch methods;
 * getRowAndColByPoint finds the cell for a point, getPointByRowCol the point for a cell, both from
 * the boardOrigin_ that init sets. A missing image or layout is logged and leaves a plainer
 * screen, but without a model init fails.
 */
#include "boards/square/SquareBoardLayer.h"

#include <algorithm>

#include "boards/BoardEffects.h"
#include "boards/PauseShortcut.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "engine/scene/events/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "state/GameManage.h"

namespace {
constexpr int kLayoutWidth = 720;
constexpr int kLayoutHeight = 1280;
}  // namespace

SquareBoardLayer::SquareBoardLayer(GameManage& game, BoardKind kind, SquareBoardSettings settings)
    : BoardLayer(game, kind), settings_(settings) {}

SquareBoardLayer::~SquareBoardLayer() = default;

// Takes the images named by game.csb, then adds three used outside it: init's background and
// grounds, and the default block of cells and pieces. A name changed there must be changed here
// too, or the wrong image is decoded ahead.
std::vector<std::string> SquareBoardLayer::imagesAtBuildOfEverySquareBoard() {
    std::vector<std::string> images = eng::LayoutReader::imageNames("game.csb");
    for (const char* image : {"YX_BG.jpg", "fangk_ground.png", "fangk.png"})
        images.emplace_back(image);
    return images;
}

bool SquareBoardLayer::init() {
    if (!LayerColor::init(eng::Color4B(39, 39, 41, 255))) return false;
    // newBoard is virtual, so the model is made here and not in the constructor, where the derived
    // board's override could not yet be reached.
    model_ = newBoard(random_);
    if (!model_) return false;

    auto& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    const eng::Vec2 origin = director.getVisibleOrigin();

    if (eng::Sprite* background = eng::Sprite::create("YX_BG.jpg")) {
        background->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
        addChild(background, 0);
    } else {
        eng::log("SquareBoardLayer::init: background \"YX_BG.jpg\" is missing; plain colour");
    }

    boardOrigin_ = boardOriginFor(visible);
    bool groundMissing = false;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            // After the first failed load no other is tried, so a missing image costs one attempt
            // and one log line instead of 100.
            eng::Sprite* ground = groundMissing ? nullptr : eng::Sprite::create("fangk_ground.png");
            if (ground == nullptr) {
                if (!groundMissing) {
                    eng::log(
                        "SquareBoardLayer::init: ground image \"fangk_ground.png\" is "
                        "missing; empty cells show the plain background");
                }
                groundMissing = true;
                continue;
            }
            ground->setPosition(getPointByRowCol(r, c));
            addChild(ground, 0);
        }
    }

    setUpLayout(visible);

    slotCentre_ = slotCentreFor(visible);
    // Slot 0 takes place 1, slot 1 place 0 and slot 2 place 2, following the member's order of
    // middle, left, right. After a placement resetAllPendingNode uses the piece's index unchanged.
    slotRects_[0] = settings_.freshSlots.rect(slotCentre_, 1);
    slotRects_[1] = settings_.freshSlots.rect(slotCentre_, 0);
    slotRects_[2] = settings_.freshSlots.rect(slotCentre_, 2);

    setUpTouches();

    beginFirstGame();
    effectImages_ = warmBoardEffectImages("mk_sqflash.png", game().chineseText);
    game().preloadSoundEffects(firstMoveSounds(
        {"Explode1.mp3", "Explode2.mp3", "Explode3.mp3", "Explode4.mp3", "Explode5.mp3"}));
    return true;
}

void SquareBoardLayer::setUpLayout(const eng::Size& visible) {
    // Half the difference between screen and layout size, which centres the layout: a visible
    // width of 800 gives dx = 40. The offsets turn negative on a screen smaller than the layout.
    const float dx = visible.width * 0.5f - kLayoutWidth * 0.5f;
    const float dy = visible.height * 0.5f - kLayoutHeight * 0.5f;
    eng::Node* root = loadScreenLayout("game.csb");
    if (root == nullptr) {
        eng::log(
            "SquareBoardLayer: layout \"game.csb\" could not be loaded; the board has no "
            "buttons or score labels");
        return;
    }
    addChild(root, 0);
    root->setPosition(dx, dy);

    // The buttons keep their distance from the screen's top corners on any screen size.
    if (eng::Node* prev = findScreenButton(root, "btnprev",
                                           [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                                               enterBtnPrev(sender, type);
                                           })) {
        // Positions are relative to the shifted root, so a direct child lands at 2 dx + 656, the
        // width minus 64: at width 800, 696 here is 736 on screen.
        prev->setPositionX(dx + 656.0f);
        prev->setPositionY(prev->getPositionY() + dy);
    }
    if (eng::Node* menu = findScreenButton(root, "btnreplay",
                                           [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                                               enterBtnMenu(sender, type);
                                           })) {
        // Taking dx off cancels the root's shift, so a direct child stands 64 from the left edge:
        // 24 + 40 at width 800.
        menu->setPositionX(64.0f - dx);
        menu->setPositionY(menu->getPositionY() + dy);
    }

    eng::Node* rank = findScreenNode(root, "rank");
    curScoreLabel_ = findScreenLabel(root, "curScore");
    bestScoreLabel_ = findScreenLabel(root, "maxScore_dongri");
    if (curScoreLabel_ == nullptr || bestScoreLabel_ == nullptr) {
        eng::log("SquareBoardLayer: layout \"game.csb\" lacks the score label \"%s\"",
                 curScoreLabel_ == nullptr ? "curScore" : "maxScore_dongri");
    }
    setLabelNumber(curScoreLabel_, 0);
    setLabelNumber(bestScoreLabel_, game().bestScore(kind()));

    eng::Node* labels[] = {labelNode(curScoreLabel_), labelNode(bestScoreLabel_)};
    if (BriselPuzzleGlobalPlatform::isIphoneX()) {
        // On a tall screen the layout's own place for the labels is kept; they grow instead.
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

void SquareBoardLayer::setUpTouches() {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        return onTouchBegan(touch->getLocation());
    };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event*) {
        onTouchMoved(touch->getLocation());
    };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        onTouchEnded(touch->getLocation());
    };
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                          this);
    // enterBtnPrev passes the event type on to pauseButton, so the shortcut presents itself as a
    // finished press.
    addPauseShortcut(this, [this] { enterBtnPrev(this, eng::ui::TouchEventType::ENDED); });
}

eng::Vec2 SquareBoardLayer::getPointByRowCol(int row, int col) const {
    return cellCentre(boardOrigin_, row, col);
}

bool SquareBoardLayer::getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const {
    // A first estimate by truncated division, which may lie off the board; it stands unless a cell
    // sprite is nearer than the search start. Since row and col are written even when the answer
    // is false, callers must test the result before using them.
    row = static_cast<int>((boardOrigin_.y - p.y) / kCellPitch);
    col = static_cast<int>((p.x - boardOrigin_.x) / kCellPitch);
    float best = settings_.nearestSearchStart > 0 ? settings_.nearestSearchStart
                                                  : eng::Director::instance().getWinSize().height;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (cells_[r][c] == nullptr) continue;
            float d = p.distance(cells_[r][c]->getPosition());
            // Strictly less, so of two equally near cells the first in row order wins.
            if (d < best) {
                best = d;
                row = r;
                col = c;
            }
        }
    }
    return best < kSnapDistance;
}

SquareGameElement* SquareBoardLayer::cellSprite(int row, int col) const {
    return SquareBoard::isCell(row, col) ? cells_[row][col] : nullptr;
}

void SquareBoardLayer::showPreview(SquareGameElement& cell, int group) const {
    // The colour goes first because it adds the sprite that setChildOpacity then dims, to 160 of
    // 255. The other way round, an older block or none would be dimmed.
    cell.setMyColor(group);
    cell.setChildOpacity(160);
}
