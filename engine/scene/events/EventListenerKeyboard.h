/*
 * Holds two optional callbacks that the event dispatcher calls with the key code and the event; an
 * empty one is skipped and the next listener asked.
 */
#pragma once
// Key presses and releases.

#include <functional>

#include "engine/scene/events/Event.h"
#include "engine/scene/events/EventListener.h"
#include "engine/scene/events/KeyCode.h"

namespace eng {

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace eng
