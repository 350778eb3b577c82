#include "desktop/ModalDialog.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "screens/ScreenLayout.h"

namespace desktop {

bool ModalDialog::initDialog(const std::string& name, const std::string& layoutFile) {
    if (!LayerColor::init(eng::Color4B(8, 10, 16, 150))) return false;
    setName(name);
    panel_ = loadScreenLayout(layoutFile);
    if (panel_ == nullptr) {
        eng::log("%s: layout \"%s\" could not be loaded", name.c_str(), layoutFile.c_str());
        return false;
    }
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const eng::Size size = panel_->getContentSize();
    panel_->setPosition(visible.width / 2 - size.width / 2, visible.height / 2 - size.height / 2);
    addChild(panel_);

    auto& events = eng::Director::instance().getEventDispatcher();
    // The panel's buttons, drawn above, are asked first; every other touch ends here.
    auto* blocker = eng::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    events.addEventListenerWithSceneGraphPriority(blocker, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [](eng::KeyCode, eng::Event* event) { event->stopPropagation(); };
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event* event) {
        event->stopPropagation();
        eng::RefPtr<ModalDialog> keep(this);  // onKey may close the dialog
        // The analyser takes the handle's null test as a sign that `this` may be null.
        // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
        onKey(code);
    };
    events.addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

bool ModalDialog::showOnRunningScene() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (scene == nullptr) return false;
    scene->addChild(this, kDialogZ);
    return true;
}

void ModalDialog::close() {
    eng::RefPtr<ModalDialog> keep(this);  // leaving the tree must not end us mid-handler
    removeFromParent();
}

}  // namespace desktop
