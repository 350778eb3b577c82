/*
 * Asks for a rating and records the answer. Both buttons play a click, stamp the time, update
 * "isRated", flush the store and remove the prompt; yes also opens the store page. The game-over
 * overlay reads "isRated" and the time check before it creates another prompt, so these writes are
 * what keep it from asking again too soon.
 */
#include "screens/GameRate.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "screens/ScreenLayout.h"
#include "state/GameManage.h"

namespace {
constexpr int kLayoutZ = 40;
// Equal to the count after three refusals, so one yes closes the same gate in the game-over
// overlay, which asks only up to 2.
constexpr int kRated = 3;
const char* const kClick = "fk_button_tongyong.mp3";
}  // namespace

GameRate* GameRate::create(GameManage& game) {
    auto* prompt = new (std::nothrow) GameRate(game);
    if (prompt != nullptr && prompt->init()) {
        // The caller gets an autoreleased prompt and has to add it to a parent to keep it.
        prompt->autorelease();
        return prompt;
    }
    delete prompt;
    return nullptr;
}

bool GameRate::init() {
    if (!LayerColor::init(eng::Color4B(32, 42, 54, 100))) return false;
    setName("rate");
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    eng::Node* root = loadScreenLayout("rate.csb");
    if (root == nullptr) {
        eng::log("GameRate: layout \"rate.csb\" could not be loaded; the prompt has no buttons");
        return true;
    }
    addChild(root, kLayoutZ);
    const eng::Size size = root->getContentSize();
    // Centred, a little above the middle.
    root->setPosition(visible.width / 2 - size.width / 2,
                      visible.height / 2 - size.height / 2 + 39);
    // Starts small and springs open in the same way as the pause panel, resting at 0.98.
    root->setScale(0.8f);
    root->runAction(
        eng::Sequence::create({eng::EaseSineOut::create(eng::ScaleTo::create(0.2f, 1.0f)),
                               eng::ScaleTo::create(0.15f, 0.98f)}));
    findScreenButton(root, "_no", [this](eng::Ref* sender, eng::ui::TouchEventType type) {
        continueGame(sender, type);
    });
    findScreenButton(root, "_yes", [this](eng::Ref* sender, eng::ui::TouchEventType type) {
        goRate(sender, type);
    });
    return true;
}

void GameRate::continueGame(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect(kClick);
    auto& store = game_.store();
    // A missing key counts as 0, so successive refusals store 1, 2 and 3, and the third ends the
    // asking.
    store.setIntegerForKey("isRated", store.getIntegerForKey("isRated", 0) + 1);
    game_.writeChoujiangTime();
    // The flush follows both the new count and the time stamp, so it comes after everything this
    // answer changes.
    store.flush();
    eng::RefPtr<GameRate> keep(this);  // leaving the tree must not end us mid-handler
    removeFromParent();
}

void GameRate::goRate(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect(kClick);
    game_.writeChoujiangTime();
    // Replaces the count of refusals instead of adding to it: a yes after one refusal stores 3,
    // not 2.
    game_.store().setIntegerForKey("isRated", kRated);
    // The answer is flushed before the store page opens, because that can send the app to the
    // background, where the system may end it.
    game_.store().flush();
    BriselPuzzleGlobalPlatform::jumpToCommentArea();
    // Holds the prompt until the function returns, since removal from the tree may drop the last
    // other reference.
    eng::RefPtr<GameRate> keep(this);
    removeFromParent();
}
