/*
 * Gives the touch and keyboard listeners their static factories, each returning what createObject
 * makes for its own class.
 */
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createObject<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createObject<EventListenerKeyboard>();
}

}  // namespace eng
