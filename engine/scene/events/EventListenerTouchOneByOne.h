#pragma once
// Touches one at a time. onTouchBegan returns whether the listener claims the touch; only a
// claiming listener hears the touch's moves, end or cancellation. A claimed touch with
// swallowing on is not offered to listeners further down.

#include <functional>

#include "engine/scene/events/Event.h"
#include "engine/scene/events/EventListener.h"
#include "engine/scene/events/Touch.h"

namespace eng {

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    bool swallow_ = false;
};

}  // namespace eng
