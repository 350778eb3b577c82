#include "boards/square/SquareBoardEffects.h"

#include "engine/anim/Armature.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

eng::Node* loadBoardLayout(const std::string& file) {
    return eng::LayoutReader::load(file);
}

eng::Node* findBoardNode(eng::Node* root, const std::string& name) {
    return root != nullptr ? eng::ui::findWidget(root, name) : nullptr;
}

eng::Node* findBoardButton(eng::Node* root, const std::string& name,
                           std::function<void(eng::Ref*, eng::ui::TouchEventType)> handler) {
    auto* button = dynamic_cast<eng::ui::Button*>(findBoardNode(root, name));
    if (button != nullptr) button->addTouchEventListener(std::move(handler));
    return button;
}

eng::ui::TextAtlas* findBoardLabel(eng::Node* root, const std::string& name) {
    return dynamic_cast<eng::ui::TextAtlas*>(findBoardNode(root, name));
}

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

eng::Node* createDigitLabel(const std::string& charMap, int itemWidth, int itemHeight,
                            const std::string& text) {
    eng::ui::TextAtlas* label = eng::ui::TextAtlas::create();
    if (label != nullptr) label->setProperty(text, charMap, itemWidth, itemHeight, "0");
    return label;
}

void setDigitText(eng::Node* label, const std::string& text) {
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(label)) atlas->setString(text);
}

eng::Node* createBoardAnimation(const std::string& name) {
    eng::Armature* armature = eng::Armature::create(name);
    if (armature == nullptr)
        eng::log("Square board: animation \"%s\" could not be made", name.c_str());
    return armature;
}

void playBoardAnimation(eng::Node* animation, const std::string& movement, int durationTo,
                        int loop) {
    if (auto* armature = dynamic_cast<eng::Armature*>(animation)) {
        armature->getAnimation()->play(movement, durationTo, loop);
    }
}
