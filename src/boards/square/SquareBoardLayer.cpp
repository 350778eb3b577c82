#include "boards/square/SquareBoardLayer.h"

#include <algorithm>

#include "boards/square/SquareBoardEffects.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

namespace {
constexpr int kLayoutWidth = 720;
constexpr int kLayoutHeight = 1280;
}  // namespace

SquareBoardLayer::SquareBoardLayer(SquareBoardSettings settings) : settings_(settings) {}

SquareBoardLayer::~SquareBoardLayer() = default;

bool SquareBoardLayer::init() {
    if (!LayerColor::init(eng::Color4B(39, 39, 41, 255))) return false;
    for (auto& row : cells) std::fill(std::begin(row), std::end(row), nullptr);

    auto& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    const eng::Vec2 origin = director.getVisibleOrigin();

    if (eng::Sprite* background = eng::Sprite::create("YX_BG.jpg")) {
        background->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
        addChild(background, 0);
    } else {
        eng::log("SquareBoardLayer::init: background \"YX_BG.jpg\" is missing; plain colour");
    }

    boardOrigin = boardOriginFor(visible);
    bool groundMissing = false;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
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

    slotCentre = slotCentreFor(visible);
    slotRects[0] = settings_.freshSlots.rect(slotCentre, 1);
    slotRects[1] = settings_.freshSlots.rect(slotCentre, 0);
    slotRects[2] = settings_.freshSlots.rect(slotCentre, 2);

    setUpTouches();

    score = 0;
    shownScore = 0;
    scheduleUpdate();

    if (hasSavedGame()) {
        loadFromArchieve();
    } else {
        restart();
    }
    showBanner();
    stopMusic();
    return true;
}

void SquareBoardLayer::setUpLayout(const eng::Size& visible) {
    const float dx = visible.width * 0.5f - kLayoutWidth / 2;
    const float dy = visible.height * 0.5f - kLayoutHeight / 2;
    eng::Node* root = loadBoardLayout("game.csb");
    if (root == nullptr) {
        eng::log(
            "SquareBoardLayer: layout \"game.csb\" could not be loaded; the board has no "
            "buttons or score labels");
        return;
    }
    addChild(root, 0);
    root->setPosition(dx, dy);

    // The buttons keep their distance from the screen's top corners on any screen size.
    if (eng::Node* prev = findBoardButton(root, "btnprev",
                                          [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                                              enterBtnPrev(sender, type);
                                          })) {
        prev->setPositionX(dx + 656.0f);
        prev->setPositionY(prev->getPositionY() + dy);
    } else {
        eng::log("SquareBoardLayer: layout \"game.csb\" has no button \"btnprev\"");
    }
    if (eng::Node* menu = findBoardButton(root, "btnreplay",
                                          [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                                              enterBtnMenu(sender, type);
                                          })) {
        menu->setPositionX(64.0f - dx);
        menu->setPositionY(menu->getPositionY() + dy);
    } else {
        eng::log("SquareBoardLayer: layout \"game.csb\" has no button \"btnreplay\"");
    }

    eng::Node* rank = findBoardNode(root, "rank");
    curScoreLabel = findBoardLabel(root, "curScore");
    bestScoreLabel = findBoardLabel(root, "maxScore_dongri");
    if (curScoreLabel == nullptr || bestScoreLabel == nullptr) {
        eng::log("SquareBoardLayer: layout \"game.csb\" lacks the score label \"%s\"",
                 curScoreLabel == nullptr ? "curScore" : "maxScore_dongri");
    }
    setLabelNumber(curScoreLabel, 0);
    setLabelNumber(bestScoreLabel, bestScore());

    eng::Node* labels[] = {labelNode(curScoreLabel), labelNode(bestScoreLabel)};
    if (isTallScreen()) {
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
}

eng::Vec2 SquareBoardLayer::getPointByRowCol(int row, int col) const {
    return cellCentre(boardOrigin, row, col);
}

bool SquareBoardLayer::getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const {
    row = static_cast<int>((boardOrigin.y - p.y) / kCellPitch);
    col = static_cast<int>((p.x - boardOrigin.x) / kCellPitch);
    float best = settings_.nearestSearchStart > 0 ? settings_.nearestSearchStart
                                                  : eng::Director::instance().getWinSize().height;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (cells[r][c] == nullptr) continue;
            float d = p.distance(cells[r][c]->getPosition());
            if (d < best) {
                best = d;
                row = r;
                col = c;
            }
        }
    }
    return best < kSnapDistance;
}

bool SquareBoardLayer::hasCell(int row, int col) const {
    return row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize &&
           cells[row][col] != nullptr;
}

bool SquareBoardLayer::isFilled(int row, int col) const {
    return hasCell(row, col) && cells[row][col]->filled;
}

bool SquareBoardLayer::isMarked(int row, int col) const {
    return hasCell(row, col) && cells[row][col]->marked;
}

void SquareBoardLayer::setMarked(int row, int col, bool marked) {
    if (hasCell(row, col)) cells[row][col]->marked = marked;
}

void SquareBoardLayer::resetTipsTiles() {
    for (auto& row : cells) {
        for (SquareGameElement* cell : row) {
            if (cell == nullptr || cell->filled) continue;
            cell->marked = false;
            cell->setMyColor(-1);
        }
    }
}

void SquareBoardLayer::showTipsTiles() {
    if (selectedNode == nullptr || selectedNode->tile == nullptr) return;
    for (auto& row : cells) {
        for (SquareGameElement* cell : row) {
            if (cell == nullptr || !cell->marked) continue;
            cell->setMyColor(selectedNode->tile->group);
            cell->setChildOpacity(160);
        }
    }
}

BoardState SquareBoardLayer::boardState() const {
    BoardState state;
    state.score = score;
    state.shownScore = shownScore;
    state.gameOver = gameOver;
    for (const auto& row : cells) {
        std::vector<std::optional<int>> line;
        for (const SquareGameElement* cell : row) {
            if (cell == nullptr) {
                line.push_back(std::nullopt);
            } else {
                line.push_back(cell->filled ? cell->colorIndex : -1);
            }
        }
        state.cells.push_back(std::move(line));
    }
    for (std::size_t i = 0; i < pendingNodes.size(); ++i) {
        const SquarePendingNode* piece = pendingNodes[i];
        PieceState p;
        if (piece->tile != nullptr) {
            p.group = piece->tile->group;
            p.variant = piece->tile->variant;
        }
        p.x = piece->getPositionX();
        p.y = piece->getPositionY();
        p.scale = piece->getScale();
        p.touchRect = piece->touchRect;
        p.dimmed = piece->isDimmed();
        state.pieces.push_back(p);
        if (piece == selectedNode) state.selected = static_cast<int>(i);
    }
    return state;
}
