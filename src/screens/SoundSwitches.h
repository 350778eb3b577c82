#pragma once
// The music and sound switches of the pause and game-over overlays: each press plays the click
// (before the change, so it is heard when sound goes off and not when it comes on), flips the
// switch, sets the volume (music keeps playing, silent), stores the key and flushes the store,
// and shows the switch's new image.

#include <string>

class GameManage;

namespace eng {
class Node;
class Ref;
namespace ui {
class Button;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class SoundSwitches {
public:
    explicit SoundSwitches(GameManage& game) : game_(game) {}

    // Attaches the handlers to the two buttons of the layout and shows the current states.
    void attach(eng::Node* root, const std::string& musicButton, const std::string& soundButton);

    void onBtnMusic(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnSound(eng::Ref* sender, eng::ui::TouchEventType type);

    static const char* musicImage(bool on) { return on ? "yybuttoon_02.png" : "yybuttoon_01.png"; }
    static const char* soundImage(bool on) { return on ? "yxbuttoon_02.png" : "yxbuttoon_01.png"; }

private:
    GameManage& game_;
};
