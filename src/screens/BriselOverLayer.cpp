/*
 * Runs the end of a game, from the last score to the player's next step. LoadLayout builds the
 * panel, reports the best scores, fixes the counting step and schedules update, which raises the
 * shown score frame by frame towards TotalScore. When the two meet, countArrived stops the updates
 * and decides whether to open the rate prompt. The buttons and the back key work independently of
 * the count, so the player can leave before it is finished.
 */
#include "screens/BriselOverLayer.h"

#include <new>

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/TextAtlas.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "screens/GameRate.h"
#include "screens/ScreenLayout.h"
#include "state/BoardScreen.h"
#include "state/GameManage.h"

namespace {
constexpr int kRatePromptZ = 350;
// A good game, worth asking for a rating after.
constexpr int kRateScore = 3000;
// Stored answers of 0, 1 or 2 still allow the prompt; 3, which GameRate writes for a yes and
// reaches after three refusals, does not. The two values must change together.
constexpr int kMostRateAnswers = 2;
}  // namespace

BriselOverLayer* BriselOverLayer::create(GameManage& game, BoardScreen& board) {
    auto* layer = new (std::nothrow) BriselOverLayer(game, board);
    if (layer != nullptr && layer->init()) {
        layer->setName("over");
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

int BriselOverLayer::countStep(int finalScore) {
    // Whole-number division makes the step jump from 6 to 9: 449 / 50 is 8 and gives 6, while 450
    // / 50 is 9 and is used as it is. A score of 3000 gives 60 and is counted in 50 frames.
    int step = finalScore / 50;
    return step <= 8 ? 6 : step;
}

void BriselOverLayer::LoadLayout() {
    showMask(true);
    // A full-screen advertisement is asked for at every game over.
    game().PlayTimes += 1;
    if (game().PlayTimes > 0) {
        BriselPuzzleGlobalPlatform::showFullAd();
        game().PlayTimes = 0;
    }

    eng::Node* root = loadPanel("over.csb");
    // Turns a member function into a button callback. It captures the overlay as a plain pointer,
    // which does not keep it alive.
    auto handler = [this](void (BriselOverLayer::*fn)(eng::Ref*, eng::ui::TouchEventType)) {
        return [this, fn](eng::Ref* sender, eng::ui::TouchEventType type) {
            (this->*fn)(sender, type);
        };
    };
    findScreenButton(root, "btnrank", handler(&BriselOverLayer::onBtnLeader));
    findScreenButton(root, "btnplay", handler(&BriselOverLayer::onBtnRestart));
    findScreenButton(root, "btnshare", handler(&BriselOverLayer::onBtnShare));
    findScreenButton(root, "btnhome", handler(&BriselOverLayer::onBtnLeaveGame));
    switches().attach(root, "music", "sound");

    scoreLabel_ = findScreenLabel(root, "curScore");
    setLabelNumber(scoreLabel_, 0);
    // The best of the board just played (the classic board's when the mode names none).
    const BoardKindInfo* played = findBoardKind(game().gameMode);
    const BoardKind kind = played != nullptr ? played->kind : BoardKind::Classic;
    setLabelNumber(findScreenLabel(root, "maxScore"), game().bestScore(kind));

    reportBestScores();
    // The step has to be worked out before updates begin, since update adds it on its first
    // counting frame. With a score of 0 that first frame goes straight to countArrived.
    step_ = countStep(game().TotalScore);
    game().playSoundEffect("fk_highscore.mp3");
    scheduleUpdate();

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) {
        onKeyReleased(static_cast<int>(code));
    };
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys,
                                                                                          this);
}

void BriselOverLayer::reportBestScores() const {
    // Goes through all the listed boards, not just the one played, and is run again before the
    // leaderboards are opened.
    for (const BoardKindInfo& board : boardKinds()) {
        BriselPuzzleGlobalPlatform::reportScore(board.leaderboard(), game().bestScore(board.kind));
    }
}

void BriselOverLayer::update(float dt) {
    const int total = game().TotalScore;
    if (shownScore_ < total) {
        // A new pulse of one second starts only when no action is running; without this test every
        // counted frame would add another one to the label.
        if (scoreLabel_ != nullptr && scoreLabel_->getNumberOfRunningActions() == 0) {
            // The label pulses while it counts.
            scoreLabel_->runAction(eng::Sequence::create(
                {eng::ScaleTo::create(0.5f, 1.3f), eng::ScaleTo::create(0.5f, 1.0f)}));
        }
        // The minimum makes the count land exactly on the total: for 460 the step is 9, so 51
        // frames reach 459 and the next one shows 460 rather than 468.
        shownScore_ = std::min(total, shownScore_ + step_);
        setLabelNumber(scoreLabel_, shownScore_);
        return;
    }
    countArrived();
}

void BriselOverLayer::countArrived() {
    // Stopping the updates first makes this a single decision; otherwise each later frame would
    // come back here and could add another prompt.
    unscheduleUpdate();
    const int answers = game().store().getIntegerForKey("isRated", 0);
    if (game().TotalScore > kRateScore && answers <= kMostRateAnswers &&
        game().checkChoujiangTime()) {
        if (GameRate* prompt = GameRate::create(game())) addChild(prompt, kRatePromptZ);
    }
}

void BriselOverLayer::onBtnLeader(eng::Ref* sender, eng::ui::TouchEventType type) {
    // The callback also receives the earlier phases of a touch, so acting on the end alone gives
    // one action per tap.
    if (!isTouchEnded(type)) return;
    game().playSoundEffect("button.mp3");
    reportBestScores();
    BriselPuzzleGlobalPlatform::showLeaderboards();
}

void BriselOverLayer::onBtnRestart(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game().playSoundEffect("button.mp3");
    eng::RefPtr<BriselOverLayer> keep(this);  // leaving the tree must not end us mid-handler
    board().restart();
    removeFromParent();
}

void BriselOverLayer::onBtnShare(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game().playSoundEffect("button.mp3");
    GameManage& state = game();
    // Sharing waits for the screenshot callback, which holds the game state and not the overlay,
    // so it does not depend on the overlay still being there. The score is read when the callback
    // runs.
    state.saveScreenshot("share.jpg", [&state](const std::string&) {
        BriselPuzzleGlobalPlatform::share(-1, std::to_string(state.TotalScore));
    });
}

void BriselOverLayer::onBtnLeaveGame(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game().playSoundEffect("button.mp3");
    // The board's saved game was settled at the verdict; nothing is saved here.
    leaveToMenu();
}

void BriselOverLayer::onKeyReleased(int code) {
    if (!isBackKey(code)) return;
    leaveToMenu();
}
