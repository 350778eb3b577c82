#pragma once
// Driving the director as the headless program does: frames of exactly 1/60 s, and touches
// queued for the next frame to deliver. Shared by the board, screen and app tests, so a test
// waits by frames, never by the clock.

#include "engine/base/Geometry.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/Touch.h"

namespace testframes {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

inline void stepFrames(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::Director::instance().step(kFrameSeconds);
}

// The frames of `seconds`, to the nearest whole frame.
inline int framesIn(float seconds) {
    return static_cast<int>(seconds * 60.0f + 0.5f);
}

inline void stepSeconds(float seconds) {
    stepFrames(framesIn(seconds));
}

// One frame, after queueing a touch.
inline void touchAndStep(eng::TouchPhase phase, eng::Vec2 p) {
    eng::Director::instance().getEventDispatcher().queueTouch(phase, p);
    stepFrames();
}

// A finger down and up again at p, one frame each.
inline void tap(eng::Vec2 p) {
    touchAndStep(eng::TouchPhase::Began, p);
    touchAndStep(eng::TouchPhase::Ended, p);
}

}  // namespace testframes
