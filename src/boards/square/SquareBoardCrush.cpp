// Line clearing, scoring and the score counter of a square board.
#include <algorithm>
#include <map>
#include <string>

#include "boards/BoardEffects.h"
#include "boards/square/SquareBoardLayer.h"
#include "boards/square/SquareScoring.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "state/GameManage.h"

void SquareBoardLayer::checkToCrush(const Placement& placement, eng::Vec2 popupAt) {
    if (!placement.cleared.empty()) {
        crushPendingTiles(placement, popupAt);
        return;
    }
    // With no cleared cells there is no burst to wait for, so the game-over test follows after 0.4
    // s instead of 0.8 s.
    animScore(popupAt, placement.points, true, false);
    afterPlacement(0.4f);
}

void SquareBoardLayer::crushCell(BoardCell at, int& lineCounter) {
    SquareGameElement* cell = cellSprite(at.row, at.col);
    if (cell == nullptr) return;
    cell->stopAllActions();
    // Within a line the cells burst one after another.
    int k = lineCounter;
    eng::Node* effect = createBoardAnimation(cell->getAniName());
    if (effect != nullptr) {
        effect->setPosition(cell->getPosition());
        addChild(effect, kEffectZ);
        effect->setScale(1.0f);
        playBoardAnimation(effect, "Animation1", 2 * k);
    }
    // Advances even when the effect could not be created, so the later cells of the line keep
    // their timing.
    lineCounter = k + 1;
    cell->setMyColor(-1);
    if (effect != nullptr) {
        // lineCounter is already k + 1 here: the first cell's effect is removed after 0.6 s, the
        // tenth's after 1.5 s.
        effect->runAction(eng::Sequence::create(
            {eng::DelayTime::create(lineCounter * 0.1f + 0.5f), eng::RemoveSelf::create()}));
    }
}

void SquareBoardLayer::crushPendingTiles(const Placement& placement, eng::Vec2 popupAt) {
    std::map<int, int> counters;  // per line number
    for (const ClearedCell& c : placement.cleared) {
        // A line's counter starts at 0 on first use, so several lines burst side by side, each
        // with its own count. Cells that clear on their own are skipped and use up no count.
        if (!clearsOnItsOwn(c.cell)) crushCell(c.cell, counters[c.line]);
    }
    afterLinesCleared(placement);

    const int lines = placement.lineCount;
    // 0 means no banner for this number of lines; the explosion sound below is played either way.
    if (int banner = praiseBannerFor(lines)) {
        playSound("fk_" + std::to_string(banner) + "_beautiful.mp3");
        std::string image = "fk_" + std::to_string(banner) + ".png";
        if (eng::Sprite* praise = eng::Sprite::create(image)) {
            eng::Size win = eng::Director::instance().getWinSize();
            praise->setPosition(win.width * 0.5f - 5.0f, win.height * 0.5f + 120.0f);
            praise->setScale(0.536f);
            addChild(praise, kEffectZ);
            praise->runAction(eng::Sequence::create(
                {eng::ScaleTo::create(0.402f, 1.5f), eng::DelayTime::create(1.0f),
                 eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
        }
    }
    playSound(explodeSoundFor(lines));
    // The effects of later cells can outlast this delay, as the tenth one's 1.5 s does.
    afterPlacement(0.8f);
    animScore(popupAt, placement.points, true, false);
}

void SquareBoardLayer::animScore(eng::Vec2& p, int value, bool rise, bool second) {
    // `second` is accepted for the callers' sake; every popup looks the same.
    p = popupPoint(p, eng::Director::instance().getWinSize().width);
    showScorePopup(*this, p, value, rise);
}

bool SquareBoardLayer::isUpdateResting() const {
    // Tested with >= and not ==, so a shown score above the model's also counts as at rest.
    return shownScore_ >= model_->score();
}

void SquareBoardLayer::update(float dt) {
    countTowards(model_->score(), false);
}
