/*
 * Keeps the registered listeners and works out, for each touch start or key, who is asked and in
 * what order. Queued input is taken out as a batch and passed one by one to dispatchTouch or
 * dispatchKey. A touch start asks the ordered listeners and records those that claim it under the
 * touch id; later phases go straight to these claimers without a new ordering. Callbacks may add,
 * remove or disable listeners, so dispatch runs over retained copies and checks each listener
 * again just before its call.
 */
#include "engine/scene/events/EventDispatcher.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/Event.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"

namespace eng {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Listeners may be retained elsewhere and outlive the dispatcher; clearing the flag lets them
    // be registered again.
    for (auto& l : listeners_) l->registered_ = false;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a node listener needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: listener already registered; not added again");
        return;
    }
    listener->registered_ = true;
    // A plain pointer that does not keep the node alive. Ordering and dispatch read through it, so
    // the listener must be removed before the node is freed.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        log("EventDispatcher: null listener ignored");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: listener already registered; not added again");
        return;
    }
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listeners_.emplace_back(listener);
}

void EventDispatcher::unregister(EventListener* listener) {
    // Cleared before the erase, which may drop the last reference and free the listener.
    listener->registered_ = false;
    // Dispatch works on copies, so erasing here never frees a listener that is being called.
    std::erase_if(listeners_, [listener](const RefPtr<EventListener>& l) { return l == listener; });
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->registered_) unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // Collected first because unregister erases from listeners_, which would break the loop above
    // it. The raw pointers stay valid, as each listener is held by the list until its own turn.
    std::vector<EventListener*> found;
    for (auto& l : listeners_) {
        if (l->node_ == node) found.push_back(l.get());
    }
    for (EventListener* l : found) unregister(l);
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> old;
    // Emptying the list first means that anything run while the old listeners are released already
    // sees no listeners.
    old.swap(listeners_);
    for (auto& l : old) l->registered_ = false;
}

// Builds the calling order afresh from three groups: negative priorities, node listeners, then
// priorities of 0 and up. The returned references keep the listeners alive while callbacks change
// the list.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(int type) const {
    std::vector<RefPtr<EventListener>> below, graph, above;
    std::unordered_set<const Node*> nodes;
    for (const auto& l : listeners_) {
        if (int(l->getType()) != type || !l->isEnabled()) continue;
        if (l->node_) {
            if (!l->node_->isRunning()) continue;
            graph.push_back(l);
            nodes.insert(l->node_);
        } else {
            (l->fixedPriority_ < 0 ? below : above).push_back(l);
        }
    }
    auto byPriority = [](const RefPtr<EventListener>& x, const RefPtr<EventListener>& y) {
        return x->fixedPriority_ < y->fixedPriority_;
    };
    // Stable, so listeners of equal priority stay in the order they were added.
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);

    if (!graph.empty()) {
        // Drawing order of the listening nodes: children below (z < 0), the node, the rest.
        std::unordered_map<const Node*, int> drawIndex;
        int next = 0;
        // Numbers the listening nodes in drawing order. The first loop stops at the first child
        // with z >= 0, so it relies on children being sorted by z. For a node P with children A (z
        // = -1) and B (z = 0), A gets 0, P 1 and B 2, and the listeners are asked in the order B,
        // P, A.
        std::function<void(const Node*)> walk = [&](const Node* node) {
            const auto& children = node->getChildren();
            std::size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i]);
            if (nodes.count(node)) drawIndex[node] = next++;
            for (; i < children.size(); ++i) walk(children[i]);
        };
        if (Scene* scene = Director::instance().getRunningScene()) walk(scene);
        // Running nodes outside the scene (rare) have no index and come last.
        std::stable_sort(graph.begin(), graph.end(),
                         [&](const RefPtr<EventListener>& x, const RefPtr<EventListener>& y) {
                             auto ix = drawIndex.find(x->node_);
                             auto iy = drawIndex.find(y->node_);
                             int a = ix == drawIndex.end() ? -1 : ix->second;
                             int b = iy == drawIndex.end() ? -1 : iy->second;
                             return a > b;  // top first
                         });
    }
    std::vector<RefPtr<EventListener>> all;
    all.reserve(below.size() + graph.size() + above.size());
    for (auto* part : {&below, &graph, &above}) {
        for (auto& l : *part) all.push_back(std::move(l));
    }
    return all;
}

namespace {
// Still worth calling: registered, enabled, and its node (if any) still running.
bool live(const EventListener* l) {
    return l->isRegistered() && l->isEnabled() &&
           (!l->getSceneGraphNode() || l->getSceneGraphNode()->isRunning());
}
}  // namespace

void EventDispatcher::queueTouch(TouchPhase phase, const Vec2& designPoint, int touchId) {
    queue_.push_back({true, phase, designPoint, touchId, KeyCode::None, false});
}

void EventDispatcher::queueKey(KeyCode code, bool pressed) {
    queue_.push_back({false, TouchPhase::Began, Vec2(), 0, code, pressed});
}

// Delivers the input queued so far in order of arrival. With dropTouches, active touches are
// cancelled and queued ones discarded, but keys still go through.
void EventDispatcher::dispatchQueuedInput(bool dropTouches) {
    std::deque<Queued> batch;
    // Input queued by a callback lands in the now empty queue_ and waits for the next call, so
    // this loop cannot be kept going by its own callbacks.
    batch.swap(queue_);
    if (dropTouches && !touches_.empty()) cancelAllTouches();
    for (const Queued& q : batch) {
        if (q.isTouch) {
            if (!dropTouches) dispatchTouch(q.phase, q.point, q.touchId);
        } else {
            dispatchKey(q.code, q.pressed);
        }
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& point, int touchId) {
    if (!enabled_) return;
    if (phase == TouchPhase::Began) {
        // A touch that began again without ending: its claimers hear it cancelled first.
        if (touches_.count(touchId)) {
            auto it = touches_.find(touchId);
            // The nested call erases the old entry, so the new touch starts with no claimers.
            dispatchTouch(TouchPhase::Cancelled, it->second.touch->getLocation(), touchId);
        }
        RefPtr<Touch> touch(new Touch(touchId, point));
        touch->release();  // the RefPtr holds the only reference
        ActiveTouch active{touch, {}};
        for (const auto& l : orderedListeners(int(EventListener::Type::TouchOneByOne))) {
            // An earlier callback in this loop may have removed or disabled this listener, or
            // stopped its node.
            if (!live(l.get())) continue;
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
            if (!listener->onTouchBegan) continue;
            EventTouch event;
            event.setCurrentTarget(listener->getSceneGraphNode());
            auto began = listener->onTouchBegan;  // the callback may replace itself
            bool claimed = began(touch.get(), &event);
            // A listener that unregistered itself in its callback is not recorded and swallows
            // nothing, even if it returned true. Swallowing needs a claim: a swallowing listener
            // that returns false lets the touch pass on.
            if (claimed && listener->isRegistered()) {
                active.claimers.emplace_back(listener);
                if (listener->isSwallowTouches()) break;
            }
            if (event.isStopped()) break;
        }
        // A touch nobody claimed is not stored, so its later phases end at the lookup below.
        if (!active.claimers.empty()) touches_[touchId] = std::move(active);
        return;
    }

    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    it->second.touch->moveTo(point);
    // A copy, since a callback may change touches_, for example through cancelAllTouches, while
    // the loop runs.
    ActiveTouch active = it->second;
    // Erased before the callbacks, so one that begins the same id again or cancels all touches
    // does not meet the ended touch.
    if (phase != TouchPhase::Moved) touches_.erase(it);
    for (const auto& listener : active.claimers) {
        if (!live(listener.get())) continue;
        EventTouch event;
        event.setCurrentTarget(listener->getSceneGraphNode());
        std::function<void(Touch*, Event*)> fn = phase == TouchPhase::Moved ? listener->onTouchMoved
                                                 : phase == TouchPhase::Ended
                                                     ? listener->onTouchEnded
                                                     : listener->onTouchCancelled;
        if (fn) fn(active.touch.get(), &event);
        if (event.isStopped()) break;
    }
}

// Keys have no claimers: press and release are each offered to the listeners in place at that
// moment, so a release can reach a listener that never heard the press. One event serves the whole
// round, with its target set anew for each listener.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    EventKeyboard event(code, pressed);
    for (const auto& l : orderedListeners(int(EventListener::Type::Keyboard))) {
        if (!live(l.get())) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(l.get());
        event.setCurrentTarget(listener->getSceneGraphNode());
        auto fn = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (fn) fn(code, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    std::map<int, ActiveTouch> old;
    // Callbacks find touches_ already empty, so a nested cancel does not tell anyone twice.
    // Stopping the event has no effect here, and the other claimers are still told.
    old.swap(touches_);
    for (auto& [id, active] : old) {
        for (const auto& listener : active.claimers) {
            if (!live(listener.get()) || !listener->onTouchCancelled) continue;
            EventTouch event;
            event.setCurrentTarget(listener->getSceneGraphNode());
            auto fn = listener->onTouchCancelled;
            fn(active.touch.get(), &event);
        }
    }
}

}  // namespace eng
