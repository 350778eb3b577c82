/*
 * Wraps the engine's layout reader and widgets so that screens can chain calls without checking
 * each result. A root that failed to load gives null nodes, and the setters and getters here
 * accept null widgets, so a missing piece of a layout costs only its own function.
 */
#include "screens/ScreenLayout.h"

#include "engine/base/Log.h"
#include "engine/scene/events/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

eng::Node* loadScreenLayout(const std::string& file) {
    return eng::LayoutReader::load(file);
}

eng::Node* findScreenNode(eng::Node* root, const std::string& name) {
    return root != nullptr ? eng::ui::findWidget(root, name) : nullptr;
}

eng::ui::Button* findScreenButton(eng::Node* root, const std::string& name,
                                  std::function<void(eng::Ref*, eng::ui::TouchEventType)> handler) {
    // The cast gives null both for a missing name and for a widget of another type.
    auto* button = dynamic_cast<eng::ui::Button*>(findScreenNode(root, name));
    if (button != nullptr) {
        button->addTouchEventListener(std::move(handler));
    } else if (root != nullptr) {
        // Logged only when there is a root; a failed load would otherwise add a line for each
        // button.
        eng::log("Screen layout: no button \"%s\"; it does nothing", name.c_str());
    }
    return button;
}

eng::ui::TextAtlas* findScreenLabel(eng::Node* root, const std::string& name) {
    return dynamic_cast<eng::ui::TextAtlas*>(findScreenNode(root, name));
}

// Lets callers that see TextAtlas only as a forward declaration use it as a Node.
eng::Node* labelNode(eng::ui::TextAtlas* label) {
    return label;
}

void setLabelNumber(eng::ui::TextAtlas* label, int value) {
    if (label != nullptr) label->setString(std::to_string(value));
}

std::string labelText(const eng::ui::TextAtlas* label) {
    return label != nullptr ? label->getString() : std::string();
}

bool isTouchEnded(eng::ui::TouchEventType type) {
    return type == eng::ui::TouchEventType::ENDED;
}

bool isBackKey(int keyCode) {
    const auto key = static_cast<eng::KeyCode>(keyCode);
    return key == eng::KeyCode::Back || key == eng::KeyCode::Backspace ||
           key == eng::KeyCode::Enter;
}

void setButtonSkin(eng::ui::Button* button, const std::string& image) {
    if (button != nullptr) button->loadTextures(image, image, "");
}

eng::Vec2 centredLayoutOrigin(const eng::Size& visible) {
    // A visible area of 800 × 1280 gives (40, 0); one narrower than 720 gives a negative x,
    // cropping both sides equally.
    return eng::Vec2(visible.width / 2 - 360.0f, visible.height / 2 - 640.0f);
}
