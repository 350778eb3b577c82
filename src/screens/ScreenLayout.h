#pragma once
// The layout calls every screen makes, in one place: loading a screen layout, finding its
// widgets by name, buttons with their handlers and skins, atlas-digit labels.

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng::ui {
class Button;
class TextAtlas;
enum class TouchEventType;
}  // namespace eng::ui

// The layout's root, or null (the reader logs why).
eng::Node* loadScreenLayout(const std::string& file);
// The named widget anywhere under root, or null.
eng::Node* findScreenNode(eng::Node* root, const std::string& name);
// The named button with the handler attached, or null (logged) when there is no such button.
eng::ui::Button* findScreenButton(eng::Node* root, const std::string& name,
                                  std::function<void(eng::Ref*, eng::ui::TouchEventType)> handler);
// The named atlas-digit label, or null.
eng::ui::TextAtlas* findScreenLabel(eng::Node* root, const std::string& name);
eng::Node* labelNode(eng::ui::TextAtlas* label);
// Shows the number as plain decimal text; nothing for a null label.
void setLabelNumber(eng::ui::TextAtlas* label, int value);
// The label's text ("" for a null label).
std::string labelText(const eng::ui::TextAtlas* label);

bool isTouchEnded(eng::ui::TouchEventType type);
// The keys that mean "back" when released: back (and escape), backspace, enter.
bool isBackKey(int keyCode);

// A button's skin: the same image normal and pressed, no disabled image.
void setButtonSkin(eng::ui::Button* button, const std::string& image);

// Where a full-screen layout authored for the 720 × 1280 design goes on the visible area.
eng::Vec2 centredLayoutOrigin(const eng::Size& visible);
