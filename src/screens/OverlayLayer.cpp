/*
 * Assembles an overlay the first time it enters the stage, and reports missing artwork or layouts
 * in the log instead of failing. onEnter runs InitMenu once; that ends in the subclass's
 * LoadLayout, which can call loadPanel for its widgets. The mask starts hidden, so showMask must
 * be called before the board dims.
 */
#include "screens/OverlayLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "screens/ScreenLayout.h"
#include "state/Navigation.h"

namespace {
constexpr int kMaskZ = 30;
constexpr int kPanelZ = 40;
}  // namespace

void OverlayLayer::onEnter() {
    Layer::onEnter();
    // Entering the stage again would otherwise add a second mask, blocker and panel.
    if (built_) return;
    built_ = true;
    InitMenu();
}

void OverlayLayer::InitMenu() {
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    mask_ = eng::Sprite::create(kMaskImage);
    if (mask_ != nullptr) {
        // The scale follows the height alone: a visible height of 1280 gives 10.
        mask_->setScale(visible.height / 128.0f);
        mask_->setPosition(visible.width / 2, visible.height / 2);
        mask_->setVisible(false);
        addChild(mask_, kMaskZ);
    } else {
        eng::log("%s: \"%s\" is missing; the board is not dimmed", getName().c_str(), kMaskImage);
    }
    // Buttons of the panel, drawn above, are asked first; every other touch ends here.
    auto* blocker = eng::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(blocker,
                                                                                          this);
    // Reached from onEnter, not from the constructor, where a virtual call could not reach the
    // subclass.
    LoadLayout();
}

eng::Node* OverlayLayer::loadPanel(const std::string& file) {
    eng::Node* root = loadScreenLayout(file);
    if (root == nullptr) {
        eng::log("%s: layout \"%s\" could not be loaded; the overlay has no buttons",
                 getName().c_str(), file.c_str());
        return nullptr;
    }
    addChild(root, kPanelZ);
    root->setPosition(centredLayoutOrigin(eng::Director::instance().getVisibleSize()));
    return root;
}

void OverlayLayer::showMask(bool shown) {
    // mask_ stays null when its image was missing.
    if (mask_ != nullptr) mask_->setVisible(shown);
}

void OverlayLayer::leaveToMenu() {
    navigateToMenu(game_);
}
