/*
 * Turns each SDL event into zero or more inputs for the game. Mouse and finger share one touch
 * slot: whichever presses first holds it until its release or a cancel, and presses, moves and
 * releases that do not belong to the holder are dropped. Positions are first brought to frame
 * pixels, then to design units through the view. Keys pass through a small table after the
 * full-screen shortcuts have been taken out, and window and app events become lifecycle inputs.
 */
#include "desktop/InputTranslator.h"

#include <SDL2/SDL_touch.h>

#include "engine/render/View.h"

namespace desktop {

std::optional<eng::KeyCode> engineKeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return eng::KeyCode::Back;
        case SDLK_BACKSPACE:
            return eng::KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return eng::KeyCode::Enter;
        // The exit prompt's answers and the boards' pause shortcut.
        case SDLK_y:
            return eng::KeyCode::Y;
        case SDLK_n:
            return eng::KeyCode::N;
        case SDLK_p:
            return eng::KeyCode::P;
        case SDLK_SPACE:
            return eng::KeyCode::Space;
        default:
            return std::nullopt;
    }
}

HostInput InputTranslator::touch(eng::TouchPhase phase, const eng::Vec2& pixel,
                                 const eng::View* view) {
    HostInput in;
    in.type = HostInput::Type::Touch;
    in.phase = phase;
    in.point = view ? view->convertToDesign(pixel) : eng::Vec2(pixel.x, pixel.y);
    // Remembered because a cancel comes from events that carry no position of their own.
    last_ = in.point;
    return in;
}

// Ends the touch at its last known point and frees the slot. The real release, if it still
// arrives, then finds no matching source and is dropped, so the game does not hear a second end.
std::vector<HostInput> InputTranslator::cancelTouch() {
    if (source_ == Source::None) return {};
    source_ = Source::None;
    HostInput in;
    in.type = HostInput::Type::Touch;
    in.phase = eng::TouchPhase::Cancelled;
    in.point = last_;
    return {in};
}

std::vector<HostInput> InputTranslator::translate(const SDL_Event& event, const WindowMetrics& m,
                                                  const eng::View* view) {
    // Mouse positions are window coordinates; frames are drawable pixels.
    auto fromWindow = [&](int x, int y) {
        // With a window 800 wide and a drawable 1600 wide the factor is 2, so a mouse x of 100
        // becomes frame pixel 200. A window size of zero falls back to a factor of 1 rather than
        // dividing by zero.
        float sx = m.windowWidth > 0 ? float(m.drawableWidth) / float(m.windowWidth) : 1.0f;
        float sy = m.windowHeight > 0 ? float(m.drawableHeight) / float(m.windowHeight) : 1.0f;
        return eng::Vec2(float(x) * sx, float(y) * sy);
    };
    // SDL gives finger positions as fractions of the window, so they are multiplied by the
    // drawable size directly: 0.5 across a 1600 pixel frame is 800.
    auto fromFinger = [&](float x, float y) {
        return eng::Vec2(x * float(m.drawableWidth), y * float(m.drawableHeight));
    };
    auto single = [](HostInput in) { return std::vector<HostInput>{in}; };
    auto lifecycle = [](HostInput::Type type) {
        HostInput in;
        in.type = type;
        return in;
    };

    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events; SDL's mouse copies of them are ignored.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                source_ != Source::None) {
                return {};
            }
            source_ = Source::Mouse;
            return single(
                touch(eng::TouchPhase::Began, fromWindow(event.button.x, event.button.y), view));
        case SDL_MOUSEMOTION:
            // Motion without a press that began the touch is only hovering, and yields nothing.
            if (event.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return {};
            return single(
                touch(eng::TouchPhase::Moved, fromWindow(event.motion.x, event.motion.y), view));
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                source_ != Source::Mouse) {
                return {};
            }
            source_ = Source::None;
            return single(
                touch(eng::TouchPhase::Ended, fromWindow(event.button.x, event.button.y), view));
        case SDL_FINGERDOWN:
            // One finger at a time, as the game's listeners expect; later fingers are ignored.
            if (source_ != Source::None) return {};
            source_ = Source::Finger;
            // Later motion and release events are matched against this id, so a second finger
            // cannot move or end the first one's touch.
            finger_ = event.tfinger.fingerId;
            return single(
                touch(eng::TouchPhase::Began, fromFinger(event.tfinger.x, event.tfinger.y), view));
        case SDL_FINGERMOTION:
            if (source_ != Source::Finger || event.tfinger.fingerId != finger_) return {};
            return single(
                touch(eng::TouchPhase::Moved, fromFinger(event.tfinger.x, event.tfinger.y), view));
        case SDL_FINGERUP:
            if (source_ != Source::Finger || event.tfinger.fingerId != finger_) return {};
            source_ = Source::None;
            return single(
                touch(eng::TouchPhase::Ended, fromFinger(event.tfinger.x, event.tfinger.y), view));
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key counts as one press. This also keeps a held F11 or Alt+Enter from
            // switching full screen back and forth.
            if (event.key.repeat != 0) return {};
            const SDL_Keycode sym = event.key.keysym.sym;
            const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
            if (event.type == SDL_KEYDOWN &&
                (sym == SDLK_F11 || (enter && (event.key.keysym.mod & KMOD_ALT) != 0))) {
                // Stores which of the two Enter keys was used, so that only its own release is
                // held back.
                if (enter) enterOfToggle_ = sym;
                return single(lifecycle(HostInput::Type::ToggleFullScreen));
            }
            // Dialogs act on key release, so without this the Enter of an Alt+Enter would, for
            // instance, answer an open exit prompt. Alt is not tested because it may have been let
            // go first. The mark is cleared, so the next plain Enter gets through.
            if (event.type == SDL_KEYUP && sym == enterOfToggle_) {
                enterOfToggle_ = SDLK_UNKNOWN;
                return {};
            }
            // Keys outside the table are dropped on both press and release.
            auto code = engineKeyFor(sym);
            if (!code) return {};
            HostInput in;
            in.type = HostInput::Type::Key;
            in.key = *code;
            in.pressed = event.type == SDL_KEYDOWN;
            return single(in);
        }
        case SDL_APP_WILLENTERBACKGROUND: {
            // The cancel is queued ahead of the background input, so the game finishes its touch
            // before it is told to pause.
            auto out = cancelTouch();
            out.push_back(lifecycle(HostInput::Type::Background));
            return out;
        }
        case SDL_APP_DIDENTERFOREGROUND:
            return single(lifecycle(HostInput::Type::Foreground));
        case SDL_QUIT:
            return single(lifecycle(HostInput::Type::Quit));
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Not HIDDEN and SHOWN: SDL hides and shows a new window once while it sets up
                // its renderer, which is no trip to the background.
                case SDL_WINDOWEVENT_MINIMIZED: {
                    auto out = cancelTouch();
                    out.push_back(lifecycle(HostInput::Type::Background));
                    return out;
                }
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    return single(lifecycle(HostInput::Type::Foreground));
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A release outside the window may never be seen; end the drag cleanly.
                    return cancelTouch();
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Carries no size; the receiver has to read the new one from the window.
                    return single(lifecycle(HostInput::Type::Resized));
                case SDL_WINDOWEVENT_CLOSE:
                    return single(lifecycle(HostInput::Type::Quit));
                default:
                    return {};
            }
        default:
            return {};
    }
}

}  // namespace desktop
