#pragma once
// Turns SDL events into what the game understands: one-finger touches in design units, the
// engine's key codes, and the app's lifecycle (background, foreground, quit, resize).

#include <SDL2/SDL_events.h>

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/events/KeyCode.h"
#include "engine/scene/events/Touch.h"

namespace eng {
class View;
}

namespace desktop {

struct HostInput {
    // ToggleFullScreen: F11, or Alt+Enter (whose Enter the game never hears).
    enum class Type { Touch, Key, Background, Foreground, Quit, Resized, ToggleFullScreen };
    Type type = Type::Touch;
    eng::TouchPhase phase = eng::TouchPhase::Began;  // Touch
    eng::Vec2 point;                                 // Touch: design units
    eng::KeyCode key = eng::KeyCode::None;           // Key
    bool pressed = false;                            // Key
};

// The window as SDL reports it: mouse positions are in window coordinates, frames are drawn in
// drawable pixels (they differ on high-density screens).
struct WindowMetrics {
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
};

// Escape and Android's back key → Back (6), Backspace → 7, Return and keypad Enter → 10.
std::optional<eng::KeyCode> engineKeyFor(SDL_Keycode key);

class InputTranslator {
public:
    // view: maps frame pixels to design units; null maps one to one.
    std::vector<HostInput> translate(const SDL_Event& event, const WindowMetrics& metrics,
                                     const eng::View* view);
    bool touchActive() const { return source_ != Source::None; }
    // Cancels a touch in progress (the app leaves the foreground); empty when there is none.
    std::vector<HostInput> cancelTouch();

private:
    enum class Source { None, Mouse, Finger };
    HostInput touch(eng::TouchPhase phase, const eng::Vec2& pixel, const eng::View* view);

    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    eng::Vec2 last_;  // design units of the last touch point
    // The Enter of an Alt+Enter: its release is not the game's either, Alt held or not.
    SDL_Keycode enterOfToggle_ = SDLK_UNKNOWN;
};

}  // namespace desktop
