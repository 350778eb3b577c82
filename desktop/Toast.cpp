/*
 * Puts a note image on the running scene and lets it fade in, stay and remove itself. The scene
 * and the image are checked before an older note is removed, so a call that fails leaves the older
 * note showing. Notes are found again by the node name kName.
 */
#include "desktop/Toast.h"

#include "desktop/ModalDialog.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"

namespace desktop {

namespace {
// Seconds for each of the two fades, counted within kSeconds.
constexpr float kFade = 0.25f;
// Above the waiting pieces and the menu's lower buttons' captions, under nothing.
constexpr float kHeightAboveBottom = 170.0f;
}  // namespace

bool Toast::show(const std::string& image) {
    auto& director = eng::Director::instance();
    eng::Scene* scene = director.getRunningScene();
    if (scene == nullptr) {
        eng::log("note: no scene to show \"%s\" on", image.c_str());
        return false;
    }
    eng::ui::ImageView* text = eng::ui::ImageView::create(image);
    if (text == nullptr || text->getContentSize().width <= 0) {
        eng::log("note: the image \"%s\" cannot be shown", image.c_str());
        return false;
    }
    while (eng::Node* shown = scene->getChildByName(kName)) shown->removeFromParent();
    auto* note = new Toast();
    note->autorelease();
    note->init();
    note->setName(kName);
    // The fades act on the note itself; cascading carries its opacity to the image below it.
    note->setCascadeOpacityEnabled(true);
    text->setName("toastText");
    text->setTouchEnabled(false);
    note->addChild(text);
    const eng::Vec2 origin = director.getVisibleOrigin();
    const eng::Size visible = director.getVisibleSize();
    note->setPosition(origin.x + visible.width / 2, origin.y + kHeightAboveBottom);
    // Over the desktop's dialogs too: a note may tell what one of them did.
    scene->addChild(note, ModalDialog::kDialogZ + 1);
    // Starts unseen, or the note would flash at full strength before FadeIn takes hold.
    note->setOpacity(0);
    // 0.25 s in, 3.0 - 2 * 0.25 = 2.5 s at rest and 0.25 s out add up to kSeconds.
    note->runAction(eng::Sequence::create(
        {eng::FadeIn::create(kFade), eng::DelayTime::create(kSeconds - 2 * kFade),
         eng::FadeOut::create(kFade), eng::RemoveSelf::create()}));
    return true;
}

}  // namespace desktop
