#pragma once
// Delivers touches and keys to listeners. Input is queued by the platform and dispatched at the
// start of the director's next frame.
//
// Order: fixed-priority listeners below 0 (lowest first), then node listeners by drawing order
// (the node drawn last, on top, first; listeners of one node in the order they were added),
// then fixed-priority listeners of 0 and above. A node listener is asked only while its node is
// running. A listener removed during dispatch is not called again.

#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/events/KeyCode.h"
#include "engine/scene/events/Touch.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher retains the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    // Listeners of the node (and, with recursive, of its subtree).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    // Queued input, delivered by dispatchQueuedInput (the director calls it each frame).
    void queueTouch(TouchPhase phase, const Vec2& designPoint, int touchId = 0);
    void queueKey(KeyCode code, bool pressed);
    // Delivers the queue; touches are dropped when dropTouches is set (scene transition).
    void dispatchQueuedInput(bool dropTouches = false);
    bool hasQueuedInput() const { return !queue_.empty(); }
    void clearQueuedInput() { queue_.clear(); }

    // Immediate delivery (main thread).
    void dispatchTouch(TouchPhase phase, const Vec2& designPoint, int touchId = 0);
    void dispatchKey(KeyCode code, bool pressed);

    // Tells every claiming listener its touch is cancelled and forgets all touches.
    void cancelAllTouches();

    // A disabled dispatcher delivers nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    struct Queued {
        bool isTouch;
        TouchPhase phase;
        Vec2 point;
        int touchId;
        KeyCode code;
        bool pressed;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    };

    std::vector<RefPtr<EventListener>> orderedListeners(int type) const;
    void unregister(EventListener* listener);

    std::vector<RefPtr<EventListener>> listeners_;  // in order of adding
    std::map<int, ActiveTouch> touches_;
    std::deque<Queued> queue_;
    bool enabled_ = true;
};

}  // namespace eng
