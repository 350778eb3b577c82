/*
 * Offers the ways out of a paused board. LoadLayout puts up the mask, animates the panel and
 * connects its buttons; closing removes just the overlay, restarting calls the board first, and
 * leaving has the board save its cells before the menu takes over.
 */
#include "screens/BriselPauseLayer.h"

#include <new>

#include "engine/base/RefPtr.h"
#include "engine/scene/actions/Actions.h"
#include "screens/ScreenLayout.h"
#include "state/BoardScreen.h"
#include "state/GameManage.h"

BriselPauseLayer* BriselPauseLayer::create(GameManage& game, BoardScreen& board) {
    auto* layer = new (std::nothrow) BriselPauseLayer(game, board);
    if (layer != nullptr && layer->init()) {
        layer->setName("pause");
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void BriselPauseLayer::LoadLayout() {
    showMask(true);
    eng::Node* root = loadPanel("pause.csb");
    // The mask is already up at this point, but without a panel there is nothing to animate or
    // connect.
    if (root == nullptr) return;
    // The panel springs open and comes to rest a little under full size.
    root->setScale(0.8f);
    // The scale goes from 0.8 to 1.0 in 0.2 seconds, then settles at 0.98 in another 0.15.
    root->runAction(
        eng::Sequence::create({eng::EaseSineOut::create(eng::ScaleTo::create(0.2f, 1.0f)),
                               eng::ScaleTo::create(0.15f, 0.98f)}));
    auto handler = [this](void (BriselPauseLayer::*fn)(eng::Ref*, eng::ui::TouchEventType)) {
        return [this, fn](eng::Ref* sender, eng::ui::TouchEventType type) {
            (this->*fn)(sender, type);
        };
    };
    findScreenButton(root, "btnPlay", handler(&BriselPauseLayer::onBtnClose));
    findScreenButton(root, "btnReplay", handler(&BriselPauseLayer::onBtnRestart));
    findScreenButton(root, "btnMain", handler(&BriselPauseLayer::onBtnLeaveGame));
    // The order matters: music switch first, then the sound switch, which this layout calls
    // "Button_4".
    switches().attach(root, "btnMusic", "Button_4");
}

void BriselPauseLayer::onBtnClose(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game().playSoundEffect("button.mp3");
    eng::RefPtr<BriselPauseLayer> keep(this);  // leaving the tree must not end us mid-handler
    // The mask goes before the overlay leaves the tree, while the overlay is still attached to the
    // board.
    showMask(false);
    removeFromParent();
}

void BriselPauseLayer::onBtnRestart(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game().playSoundEffect("button.mp3");
    eng::RefPtr<BriselPauseLayer> keep(this);  // leaving the tree must not end us mid-handler
    board().restart();
    removeFromParent();
}

void BriselPauseLayer::onBtnLeaveGame(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game().playSoundEffect("button.mp3");
    // Saving has to come before leaveToMenu, while the board is still the current screen.
    board().saveMatrixData();
    leaveToMenu();
}
