/*
 * Shows the gem board: it supplies the square board layer with a GemBoard, gem pieces and gem
 * cells, and plays the blasts of cross cells. After a clear, afterLinesCleared() starts a blast
 * for each cross cell that went off; playCrossCrush() shows its start and, one kBlastDelay later,
 * crossCrush() lets the model empty the cells and animates the answer. A cross cell met on the way
 * starts a blast of its own through the same path. blastsRunning_ counts the blasts under way, and
 * the game-over verdict waits until it is back at zero.
 */
#include "boards/gem/GemGameLayer.h"

#include <new>

#include "boards/BoardEffects.h"
#include "boards/Environment.h"
#include "boards/gem/GemGameElement.h"
#include "boards/gem/GemPendingNode.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "state/GameManage.h"

namespace {

SquareBoardSettings gemSettings() {
    SquareBoardSettings s;
    // Three rectangles of 175 × 175, 252 apart, from the start.
    s.freshSlots = SlotLayout{175.0f, 175.0f, 252.0f, 87.5f};
    s.playedSlots = SlotLayout{175.0f, 175.0f, 3.6f * kCellPitch, 87.5f};
    s.nearestSearchStart = 1920.0f;
    return s;
}

constexpr int kFlyZ = 2000;

}  // namespace

// A saved game can hold cross cells, so their block may be needed as soon as the board is built,
// before any clear has made one.
std::vector<std::string> GemGameLayer::imagesAtBuild() {
    std::vector<std::string> images = imagesAtBuildOfEverySquareBoard();
    images.emplace_back(GemGameElement::kCrossImage);
    return images;
}

// If init() fails, the delete also runs the destructor, which takes the half-built layer out of
// gEnv->gemLayer again.
GemGameLayer* GemGameLayer::create(GameManage& game, const GemPendingTileManager& shapes) {
    auto* layer = new (std::nothrow) GemGameLayer(game, shapes);
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GemGameLayer::GemGameLayer(GameManage& game, const GemPendingTileManager& shapes)
    : SquareBoardLayer(game, BoardKind::Gem, gemSettings()), shapes_(shapes) {
    gEnv->gemLayer = this;
}

GemGameLayer::~GemGameLayer() {
    // Cleared only while it still names this layer: if a newer gem layer was constructed first,
    // its entry must survive the old one's end.
    if (gEnv->gemLayer == this) gEnv->gemLayer = nullptr;
}

// gem() and the casts of board() in this class rely on the model being a GemBoard; another type
// returned here would make those static_casts undefined.
std::unique_ptr<SquareBoard> GemGameLayer::newBoard(RandomSource& random) const {
    return std::make_unique<GemBoard>(shapes_, random);
}

SquarePendingNode* GemGameLayer::newPiece() const {
    return GemPendingNode::create();
}

SquareGameElement* GemGameLayer::newCell(int row, int col) const {
    return GemGameElement::create(row, col);
}

std::string GemGameLayer::greyMovement(int cellValue) const {
    return cellValue == GemBoard::kCross ? "Animation3" : "Animation1";
}

// A cross cell that has gone off is emptied on the screen by playCrossCrush(). The list is
// replaced at the next clear, so the answer holds only for the latest one.
bool GemGameLayer::clearsOnItsOwn(BoardCell cell) const {
    const auto& blasts = static_cast<const GemBoard&>(board()).lastClear().blasts;
    return std::find(blasts.begin(), blasts.end(), cell) != blasts.end();
}

// The blasts must come first: playCrossCrush() takes the block off its cell, and would wipe out
// the cross block set by the second loop on a cell that is in both lists.
void GemGameLayer::afterLinesCleared(const Placement& placement) {
    const GemClear& clear = static_cast<const GemBoard&>(board()).lastClear();
    for (BoardCell c : clear.blasts) playCrossCrush(c.row, c.col);
    // Where a row and a column cleared together a cross cell stays, also where one has just gone
    // off: the block comes back over the blast's start.
    for (BoardCell c : clear.crossed) {
        if (SquareGameElement* cell = cellSprite(c.row, c.col)) {
            cell->setMyColor(GemBoard::kCross);
            cell->runAction(eng::FadeIn::create(0.1f));
        }
    }
}

void GemGameLayer::restart() {
    // Without this, blasts counted in the old game would keep verdictMustWait() true in the new
    // one.
    blastsRunning_ = 0;
    SquareBoardLayer::restart();
}

void GemGameLayer::blastBegins() {
    ++blastsRunning_;
}

// Every blastBegins() needs exactly one call of this. In a chain, a blast starting its animation
// at 0 s counts 1; at 1.0 s it sets off another, count 2; it ends at 1.8 s, count 1; the second
// runs at 2.0 s and ends at 2.8 s, count 0, and only then is the verdict asked for.
void GemGameLayer::blastEnds() {
    if (blastsRunning_ > 0) --blastsRunning_;
    // A game-over test that came due meanwhile was left for now.
    if (blastsRunning_ == 0) checkGameOver();
}

void GemGameLayer::playCrossCrush(int row, int col) {
    if (SquareGameElement* cell = cellSprite(row, col)) cell->setMyColor(-1);
    blastBegins();
    eng::Node* spark = createBoardAnimation("SZXC_tx");
    if (spark == nullptr) spark = eng::Node::create();  // the blast still comes
    spark->setPosition(getPointByRowCol(row, col));
    addChild(spark, kEffectZ);
    playBoardAnimation(spark, "Animation1");
    // The counted reference keeps the spark valid for the callback even if it has left the layer
    // before the delay is over.
    eng::RefPtr<eng::Node> keep(spark);
    runAfter(GemBoard::kBlastDelay, [this, keep, row, col] {
        keep->removeFromParent();
        crossCrush(row, col);
    });
}

void GemGameLayer::crossCrush(int row, int col) {
    std::optional<Blast> blast = gem().crossCrush(row, col);
    // A refused blast was counted when its animation began, so it must still be ended here, or the
    // verdict would wait forever.
    if (!blast) {
        blastEnds();
        return;
    }
    playSound("tangg_shizi.mp3");
    // The blast empties cells and scores a second after its placement: kept as well.
    saveMatrixData();
    const eng::Vec2 from = getPointByRowCol(row, col);
    for (const BlastDirection& direction : blast->directions) {
        // The board leaves out a direction without cells, so back() has a cell to name.
        const BoardCell edge = direction.cells.back();
        createFlyEffect(from, getPointByRowCol(edge.row, edge.col));
        for (const BlastStep& step : direction.emptied) {
            SquareGameElement* cell = cellSprite(step.cell.row, step.cell.col);
            if (cell == nullptr) continue;
            cell->stopAllActions();
            if (step.value == GemBoard::kCross) {
                playCrossCrush(step.cell.row, step.cell.col);  // a chained blast, scored on its own
                continue;
            }
            eng::Node* effect = createBoardAnimation(cell->getAniName());
            if (effect == nullptr) effect = eng::Node::create();  // the cell still empties
            effect->setPosition(cell->getPosition());
            effect->setScale(1.0f);
            effect->setVisible(false);
            addChild(effect, kEffectZ);
            eng::RefPtr<SquareGameElement> keep(cell);
            const BoardCell at = step.cell;
            // The burst follows the streak outward: with 9 cells in the direction, step 1 bursts
            // after 0.8 × 2 / 10 = 0.16 s and step 9 after 0.8 s, just as the streak arrives.
            effect->runAction(
                eng::Sequence::create({eng::DelayTime::create(direction.burstDelay(step.step)),
                                       eng::CallFunc::create([this, keep, effect, at] {
                                           // Freed at the blast: a piece placed on it since keeps
                                           // its block.
                                           if (board().cell(at.row, at.col) == SquareBoard::kEmpty)
                                               keep->setMyColor(-1);
                                           effect->setVisible(true);
                                           playBoardAnimation(effect, "Animation1");
                                       }),
                                       eng::DelayTime::create(0.5f), eng::RemoveSelf::create()}));
        }
    }
    eng::Vec2 at = from;
    // For example, 10 ordinary cells crushed in 4 directions give 10 × (10 + 4 × 25) = 1100
    // points.
    animScore(at, blast->points, true, false);
    // The blast is over once its last burst has come, at 0.8 s.
    runAfter(0.8f, [this] { blastEnds(); });
}

void GemGameLayer::createFlyEffect(eng::Vec2 from, eng::Vec2 to) {
    eng::Node* streak = eng::Node::create();
    streak->setPosition(from);
    addChild(streak, kFlyZ);
    eng::Node* head = createBoardAnimation("SZXC_tx");
    eng::Node* glow = createBoardAnimation("SZXC_tx");
    if (head != nullptr) {
        streak->addChild(head, 2);
        playBoardAnimation(head, "Animation2");
    }
    if (glow != nullptr) {
        streak->addChild(glow, 3);
        playBoardAnimation(glow, "Animation3");
    }
    eng::ParticleSystem* sparks = eng::ParticleSystem::create("lizi_1.plist");
    if (sparks != nullptr) streak->addChild(sparks, 1);
    // The head points where it flies; the sparks trail behind it.
    float turn = 0.0f;
    // Turn 0 and sparks 35 below are the upward case, left standing when no branch applies. The
    // ends share a row or a column, so one axis decides.
    eng::Vec2 trail(0.0f, -35.0f);
    if (to.x > from.x) {
        turn = 90.0f;
        trail = eng::Vec2(-35.0f, 0.0f);
    } else if (to.x < from.x) {
        turn = -90.0f;
        trail = eng::Vec2(35.0f, 0.0f);
    } else if (to.y < from.y) {
        turn = 180.0f;
        trail = eng::Vec2(0.0f, 35.0f);
    }
    for (eng::Node* part : {head, glow}) {
        if (part != nullptr) part->setRotation(turn);
    }
    if (sparks != nullptr) sparks->setPosition(trail);
    for (eng::Node* part : {head, glow, static_cast<eng::Node*>(sparks)}) {
        if (part == nullptr) continue;
        part->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.8f), eng::FadeOut::create(0.8f)}));
    }
    // The streak leaves after 0.8 + 0.85 = 1.65 s, just after its parts have finished fading at
    // 1.6 s; removing it takes them along.
    streak->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.8f, to), eng::FadeOut::create(0.85f), eng::RemoveSelf::create()}));
}
