/*
 * Feeds hand-built SDL events to an InputTranslator and checks which HostInput values come back:
 * touches in design units, engine key codes, full-screen toggles and lifecycle changes. Small
 * builders fill in the event fields a test needs, and the fixture passes each event on together
 * with the window metrics and a view. The translator remembers the held touch and pressed keys
 * between events, so the order of sends within a test matters. Expected positions rest on a 540 x
 * 960 frame showing a 720 x 1280 design, with y growing downwards in SDL and upwards in the
 * design.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "desktop/InputTranslator.h"
#include "engine/base/RefPtr.h"
#include "engine/render/View.h"

namespace desktop {
namespace {

using Type = HostInput::Type;

// Coordinates are window points from the top left. The device id in which matters because SDL
// marks mouse events it makes out of touches with SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.button = button;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not in points: 0.5, 0.25 is the
// point 270, 240 in a 540 x 960 window.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The modifier state stays zero here, so a test that needs Alt held has to set it on the returned
// event.
SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

class InputTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 540 x 960 frame showing the 720 x 1280 design: 0.75 pixels per design unit.
        view_ = eng::View::create("test", {540, 960});
        // Fixed width gives 540 / 720 = 0.75, and 1280 * 0.75 = 960 fills the height exactly, so
        // no band shifts the expected points.
        view_->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::FixedWidth);
    }
    std::vector<HostInput> send(const SDL_Event& e) {
        return translator_.translate(e, metrics_, view_.get());
    }

    eng::RefPtr<eng::View> view_;
    // Window size in points first, then the drawable size in pixels; equal here, so one point is
    // one pixel.
    WindowMetrics metrics_{540, 960, 540, 960};
    InputTranslator translator_;
};

// The size is asserted first because out[0] must not be read from an empty result. A failed ASSERT
// leaves this helper only; the calling test goes on.
void expectTouch(const std::vector<HostInput>& out, eng::TouchPhase phase, float x, float y) {
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::Touch);
    EXPECT_EQ(out[0].phase, phase);
    EXPECT_NEAR(out[0].point.x, x, 0.01);
    EXPECT_NEAR(out[0].point.y, y, 0.01);
}

TEST_F(InputTranslatorTest, MouseDragIsOneTouchInDesignUnits) {
    EXPECT_TRUE(send(mouseMotion(10, 10)).empty()) << "hovering is no touch";
    // 270 / 0.75 = 360 across; upwards, (960 - 480) / 0.75 = 640.
    expectTouch(send(mouseButton(SDL_MOUSEBUTTONDOWN, 270, 480)), eng::TouchPhase::Began, 360, 640);
    expectTouch(send(mouseMotion(0, 960)), eng::TouchPhase::Moved, 0, 0);
    // A right press during the drag gives nothing and leaves the left button's touch held, as the
    // release below still ends it.
    EXPECT_TRUE(send(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT)).empty());
    expectTouch(send(mouseButton(SDL_MOUSEBUTTONUP, 540, 0)), eng::TouchPhase::Ended, 720, 1280);
    EXPECT_TRUE(send(mouseMotion(20, 20)).empty());
    EXPECT_FALSE(translator_.touchActive());
}

TEST_F(InputTranslatorTest, HighDensityWindowMapsWindowPointsToDrawablePixels) {
    metrics_ = {540, 960, 1080, 1920};
    view_->setFrameSize({1080, 1920});
    // Point 135, 240 is pixel 270, 480 in the doubled drawable. At 1.5 pixels per unit that is 180
    // across and (1920 - 480) / 1.5 = 960 up.
    expectTouch(send(mouseButton(SDL_MOUSEBUTTONDOWN, 135, 240)), eng::TouchPhase::Began, 180, 960);
}

TEST_F(InputTranslatorTest, OneFingerAtATimeAndNoCopiesFromTouchMice) {
    expectTouch(send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)), eng::TouchPhase::Began, 360, 960);
    EXPECT_TRUE(send(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)).empty()) << "second finger";
    EXPECT_TRUE(send(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f)).empty());
    EXPECT_TRUE(send(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(send(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1)).empty())
        << "mouse while a finger is down";
    expectTouch(send(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)), eng::TouchPhase::Moved, 360, 640);
    // Lifting the ignored finger must not end the touch of finger 7, which is matched by its id.
    EXPECT_TRUE(send(finger(SDL_FINGERUP, 8, 0.2f, 0.2f)).empty());
    expectTouch(send(finger(SDL_FINGERUP, 7, 1.0f, 1.0f)), eng::TouchPhase::Ended, 720, 0);
}

TEST_F(InputTranslatorTest, KeysBecomeEngineCodesPressedAndReleased) {
    struct Case {
        SDL_Keycode sdl;
        eng::KeyCode engine;
    };
    // Several SDL keys may share one engine code: Escape and the Back key, or the two Enter keys.
    for (const Case& c :
         {Case{SDLK_ESCAPE, eng::KeyCode::Back}, Case{SDLK_AC_BACK, eng::KeyCode::Back},
          Case{SDLK_BACKSPACE, eng::KeyCode::Backspace}, Case{SDLK_RETURN, eng::KeyCode::Enter},
          Case{SDLK_KP_ENTER, eng::KeyCode::Enter}, Case{SDLK_y, eng::KeyCode::Y},
          Case{SDLK_n, eng::KeyCode::N}, Case{SDLK_p, eng::KeyCode::P},
          Case{SDLK_SPACE, eng::KeyCode::Space}}) {
        auto down = send(key(SDL_KEYDOWN, c.sdl));
        auto up = send(key(SDL_KEYUP, c.sdl));
        ASSERT_EQ(down.size(), 1u);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(down[0].type, Type::Key);
        EXPECT_EQ(down[0].key, c.engine);
        EXPECT_TRUE(down[0].pressed);
        EXPECT_EQ(up[0].key, c.engine);
        EXPECT_FALSE(up[0].pressed);
    }
    EXPECT_TRUE(send(key(SDL_KEYDOWN, SDLK_ESCAPE, 1)).empty()) << "auto-repeat";
    // A key with no engine code yields an empty result rather than an input with an unknown key.
    EXPECT_TRUE(send(key(SDL_KEYDOWN, SDLK_q)).empty());
}

// F11 and Alt+Enter toggle full screen; the Enter of an Alt+Enter never reaches the game (on the
// menu it would ask whether to leave), whether Alt is let go before it or after.
TEST_F(InputTranslatorTest, F11AndAltEnterToggleFullScreenAndTheGameHearsNoEnter) {
    auto withAlt = [](SDL_Event e) {
        e.key.keysym.mod = KMOD_LALT;
        return e;
    };
    // Comparing whole lists of types also checks how many inputs came out, so an extra Key beside
    // a toggle would fail.
    auto types = [this](const SDL_Event& e) {
        std::vector<Type> out;
        for (const HostInput& in : send(e)) out.push_back(in.type);
        return out;
    };
    const std::vector<Type> toggle{Type::ToggleFullScreen};
    EXPECT_EQ(types(key(SDL_KEYDOWN, SDLK_F11)), toggle);
    EXPECT_TRUE(types(key(SDL_KEYDOWN, SDLK_F11, 1)).empty()) << "auto-repeat";
    EXPECT_TRUE(types(key(SDL_KEYUP, SDLK_F11)).empty());
    EXPECT_EQ(types(withAlt(key(SDL_KEYDOWN, SDLK_RETURN))), toggle);
    EXPECT_TRUE(types(withAlt(key(SDL_KEYUP, SDLK_RETURN))).empty());
    EXPECT_EQ(types(withAlt(key(SDL_KEYDOWN, SDLK_KP_ENTER))), toggle);
    // This release carries no Alt, so it can be told from a plain Enter only by remembering that
    // its press was a toggle.
    EXPECT_TRUE(types(key(SDL_KEYUP, SDLK_KP_ENTER)).empty()) << "Alt let go first";
    // A plain Enter afterwards is the game's again, down and up.
    EXPECT_EQ(types(key(SDL_KEYDOWN, SDLK_RETURN)), std::vector<Type>{Type::Key});
    EXPECT_EQ(types(key(SDL_KEYUP, SDLK_RETURN)), std::vector<Type>{Type::Key});
}

TEST_F(InputTranslatorTest, LifecycleEventsAndCancellingAHeldTouch) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 270, 480));
    auto minimized = send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // The cancel comes before Background, so the held touch is closed at its last point before the
    // game is told to pause.
    ASSERT_EQ(minimized.size(), 2u);
    EXPECT_EQ(minimized[0].type, Type::Touch);
    EXPECT_EQ(minimized[0].phase, eng::TouchPhase::Cancelled);
    EXPECT_NEAR(minimized[0].point.x, 360, 0.01);
    EXPECT_EQ(minimized[1].type, Type::Background);
    EXPECT_TRUE(send(mouseButton(SDL_MOUSEBUTTONUP, 270, 480)).empty()) << "already cancelled";

    struct Case {
        SDL_Event event;
        Type type;
    };
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    SDL_Event willBackground{};
    willBackground.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_Event didForeground{};
    didForeground.type = SDL_APP_DIDENTERFOREGROUND;
    // No touch is held by now, so each of these gives one input with no cancel ahead of it.
    for (const Case& c : {Case{windowEvent(SDL_WINDOWEVENT_RESTORED), Type::Foreground},
                          Case{windowEvent(SDL_WINDOWEVENT_CLOSE), Type::Quit},
                          Case{windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), Type::Resized},
                          Case{quitEvent, Type::Quit}, Case{willBackground, Type::Background},
                          Case{didForeground, Type::Foreground}}) {
        auto out = send(c.event);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, c.type);
    }

    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // Losing focus cancels the touch but sends no Background, unlike minimising; with nothing
    // held, a second loss gives nothing.
    auto focusLost = send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(focusLost.size(), 1u);
    EXPECT_EQ(focusLost[0].phase, eng::TouchPhase::Cancelled);
    EXPECT_TRUE(send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)).empty());
    // A new window is hidden and shown once while SDL sets up its renderer.
    EXPECT_TRUE(send(windowEvent(SDL_WINDOWEVENT_HIDDEN)).empty());
    EXPECT_TRUE(send(windowEvent(SDL_WINDOWEVENT_SHOWN)).empty());
}

}  // namespace
}  // namespace desktop
