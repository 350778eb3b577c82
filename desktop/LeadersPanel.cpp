/*
 * Shows the player's best score for three boards in a modal panel over the running scene. Opening
 * builds the panel, fills its labels once and attaches it; the close button and the back keys
 * share one way out, which plays the click sound and removes it.
 */
#include "desktop/LeadersPanel.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/ScreenLayout.h"
#include "state/GameManage.h"

namespace desktop {

bool LeadersPanel::show(GameManage& game) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // A panel already open counts as success, so repeated requests do not stack copies.
    if (scene != nullptr && scene->getChildByName(kName) != nullptr) return true;
    auto* panel = new (std::nothrow) LeadersPanel(game);
    if (panel == nullptr || !panel->init()) {
        delete panel;
        eng::log("platform: the best-scores panel cannot be shown");
        return false;
    }
    // The pool now owns the panel, so it is freed without a delete here if no scene takes it.
    panel->autorelease();
    return panel->showOnRunningScene();
}

bool LeadersPanel::init() {
    if (!initDialog(kName, "leaders.csb")) return false;
    setLabelNumber(findScreenLabel(panel(), "bestClassic"), game_.getGameMaxScore());
    setLabelNumber(findScreenLabel(panel(), "bestGem"), game_.getGemGameMaxScore());
    setLabelNumber(findScreenLabel(panel(), "bestHex"), game_.getHexGameMaxScore());
    findScreenButton(panel(), "btnLeadersClose", [this](eng::Ref*, eng::ui::TouchEventType type) {
        if (isTouchEnded(type)) leave();
    });
    return true;
}

void LeadersPanel::onKey(eng::KeyCode code) {
    if (isBackKey(static_cast<int>(code))) leave();
}

void LeadersPanel::leave() {
    game_.playSoundEffect("button.mp3");
    close();
}

}  // namespace desktop
