/*
 * Wraps the engine's digit labels and armatures behind plain Node pointers, so callers need not
 * know the concrete type; the functions that change them cast back and do nothing for a null or
 * different node.
 */
#include "boards/square/SquareBoardEffects.h"

#include "engine/anim/Armature.h"
#include "engine/core/Log.h"
#include "engine/ui/TextAtlas.h"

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
    // A plain Node, as the grey-out wave uses when its animation is missing, fails this cast and
    // plays nothing.
    if (auto* armature = dynamic_cast<eng::Armature*>(animation)) {
        armature->getAnimation()->play(movement, durationTo, loop);
    }
}
