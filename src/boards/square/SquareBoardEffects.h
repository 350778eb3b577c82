#pragma once
// The few layout, label and animation calls of the square boards, in one place: loading the
// board's screen layout and finding its widgets, atlas-digit labels, skeletal animations.

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng::ui {
class TextAtlas;
enum class TouchEventType;
}  // namespace eng::ui

// The layout's root, or null (the reader logs why).
eng::Node* loadBoardLayout(const std::string& file);
// The named widget anywhere under root, or null.
eng::Node* findBoardNode(eng::Node* root, const std::string& name);
// The named button with the handler attached, or null when there is no such button.
eng::Node* findBoardButton(eng::Node* root, const std::string& name,
                           std::function<void(eng::Ref*, eng::ui::TouchEventType)> handler);
// The named atlas-digit label, or null.
eng::ui::TextAtlas* findBoardLabel(eng::Node* root, const std::string& name);
eng::Node* labelNode(eng::ui::TextAtlas* label);
// Shows the number as plain decimal text; nothing for a null label.
void setLabelNumber(eng::ui::TextAtlas* label, int value);
// The label's text ("" for a null label).
std::string labelText(const eng::ui::TextAtlas* label);

bool isTouchEnded(eng::ui::TouchEventType type);

// A new atlas-digit label from a character map (characters from "0"), showing text.
eng::Node* createDigitLabel(const std::string& charMap, int itemWidth, int itemHeight,
                            const std::string& text);

// Text of a label made by createDigitLabel.
void setDigitText(eng::Node* label, const std::string& text);

// A new skeletal animation playing a movement (durationTo in frames, -1 default; loop -1 as
// the data says), or null with a log line when the animation is unknown.
eng::Node* createBoardAnimation(const std::string& name);
void playBoardAnimation(eng::Node* animation, const std::string& movement, int durationTo = -1,
                        int loop = -1);
