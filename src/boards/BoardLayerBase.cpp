/*
 * Keeps a board's counter, delayed steps, saved game and overlays tied to the game being played.
 * beginShownGame advances gameSerial_, and runAfter compares its captured serial with it, so steps
 * queued for an earlier game do nothing. countTowards moves shownScore_ a little per call and sets
 * off the new-best cheer. A finished game passes through recordVerdict, and endAfterVerdict then
 * leads through two delays to showGameOver.
 */
#include "boards/BoardLayerBase.h"

#include <algorithm>

#include "boards/BoardEffects.h"
#include "boards/square/SquareScoring.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/TextAtlas.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "screens/BriselOverLayer.h"
#include "screens/BriselPauseLayer.h"
#include "screens/ScreenLayout.h"
#include "state/GameManage.h"
#include "state/Navigation.h"

// An empty name means no sound.
void BoardLayerBase::playSound(const std::string& file) const {
    if (!file.empty()) game_.playSoundEffect(file);
}

void BoardLayerBase::runAfter(float seconds, std::function<void()> fn) {
    // A new game drops what the old one had scheduled.
    const unsigned serial = gameSerial_;
    // The serial is copied when the step is queued: one queued under 3 still waits out its delay
    // after the count reaches 4, but fn is skipped.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create([this, serial, fn = std::move(fn)] {
             if (serial == gameSerial_) fn();
         })}));
}

void BoardLayerBase::beginShownGame(int score) {
    ++gameSerial_;
    shownScore_ = score;
    setLabelNumber(curScoreLabel_, score);
    setLabelNumber(bestScoreLabel_, game_.bestScore(kind_));
}

void BoardLayerBase::countTowards(int score, bool pulse) {
    if (shownScore_ >= score) return;
    // A pulse lasts one second and starts only on an idle label, so calls on later frames do not
    // stack scalings.
    if (pulse && curScoreLabel_ != nullptr && curScoreLabel_->getNumberOfRunningActions() == 0) {
        const bool tall = BriselPuzzleGlobalPlatform::isIphoneX();
        curScoreLabel_->runAction(
            eng::Sequence::create({eng::ScaleTo::create(0.5f, tall ? 1.5f : 1.3f),
                                   eng::ScaleTo::create(0.5f, tall ? 1.2f : 1.0f)}));
    }
    // The minimum stops the last step exactly on the score, after which the early return above
    // holds the counter still.
    shownScore_ = std::min(score, shownScore_ + kCounterStep);
    setLabelNumber(curScoreLabel_, shownScore_);

    const int best = game_.bestScore(kind_);
    // The shown number is compared, not the real score, so the cheer waits for the counter: with a
    // best of 500, showing 500 is not enough and 501 is.
    if (shownScore_ > best && best != 0 && !newRecordShown_) {
        // onBestPassed may record a new best that later points pass again; the flag keeps the
        // cheer from repeating.
        newRecordShown_ = true;
        onBestPassed();
        if (eng::Node* cheer = createBoardAnimation("juesAnimation")) {
            eng::Size visible = eng::Director::instance().getVisibleSize();
            cheer->setPosition(visible.width * 0.5f, visible.height * 0.5f);
            addChild(cheer, kCheerZ);
            playBoardAnimation(
                cheer, BriselPuzzleGlobalPlatform::isZh() != 0 ? "Animation1" : "Animation2");
            cheer->runAction(
                eng::Sequence::create({eng::DelayTime::create(2.0f), eng::RemoveSelf::create()}));
        }
        playSound("newrecord.mp3");
    }
}

void BoardLayerBase::eraseSavedGame() {
    game_.resetSavedGame(kind_);
    BoardRecord record = game_.savedGame(kind_);
    record.setScore(0);
    game_.saveData();
}

// The score arrives as an argument, so erasing the saved game first does not lose it.
void BoardLayerBase::recordVerdict(int score) {
    eraseSavedGame();
    game_.TotalScore = score;
    game_.recordBestScore(kind_, score);
}

void BoardLayerBase::endAfterVerdict(float overlayAfter) {
    // The second delay starts inside the first step, so an overlayAfter of 1 brings the overlay
    // about 1.15 seconds after the call. A new game begun in either gap cancels it.
    runAfter(0.15f, [this, overlayAfter] {
        playSound("shitou.mp3");
        runAfter(overlayAfter, [this] { showGameOver(); });
    });
}

void BoardLayerBase::showGameOver() {
    // The final and best scores were recorded at the verdict.
    if (BriselOverLayer* over = BriselOverLayer::create(game_, *this)) addChild(over, kOverlayZ);
}

void BoardLayerBase::pauseButton(eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    saveMatrixData();
    if (BriselPauseLayer* pause = BriselPauseLayer::create(game_, *this))
        addChild(pause, kOverlayZ);
}

void BoardLayerBase::menuButton(eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playSound("button.mp3");
    // Saving comes before navigation, and nothing here touches the layer once navigateToMenu has
    // been called.
    saveMatrixData();
    navigateToMenu(game_);
}

void BoardLayerBase::showAdvertAndStopMusic() {
    BriselPuzzleGlobalPlatform::playAd(true);
    eng::AudioEngine::instance().stopBackgroundMusic();
}
