/*
 * Keeps one entry of action slots per node and steps the entries in the order the nodes first got
 * an action. Actions may add or remove actions, even their own, while they are being stepped, so a
 * pass works on a copy of the order, blanks slots instead of erasing them, and marks dropped
 * entries as removed. New slots wait as fresh until the pass ends, when the map and the order are
 * tidied together. Entries are shared pointers so that one dropped in mid-step outlives the code
 * still using it.
 */
#include "engine/scene/actions/ActionManager.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/actions/Action.h"

namespace eng {

struct ActionManager::Entry {
    struct Slot {
        RefPtr<Action> action;
        bool fresh;  // added during this frame's pass: first stepped next frame
    };
    Node* target = nullptr;
    std::vector<Slot> slots;
    bool paused = false;
    bool removed = false;

    // Slots emptied during a pass stay in the vector for a while, so its size can exceed the
    // number of actions.
    int count() const {
        int n = 0;
        for (const Slot& s : slots) n += s.action ? 1 : 0;
        return n;
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : it->second.get();
}

// The removed flag is set before the erase because update() may still hold this entry and must see
// that it is dead. During a pass order_ keeps the stale target; the rebuild at the end of update()
// takes it out.
void ActionManager::dropEntry(const Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    it->second->removed = true;
    entries_.erase(it);
    if (!updating_) std::erase(order_, target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: needs an action and a node");
        return;
    }
    // stop() clears the target, so an action that has finished or been removed passes this test
    // and can be added again.
    if (action->getTarget()) {
        log("ActionManager::addAction: the action is already running; use clone() to run it "
            "twice");
        return;
    }
    // The paused argument counts only when this creates the entry. A node that already has one
    // keeps its current paused state for the new action too.
    auto& entry = entries_[target];
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->target = target;
        entry->paused = paused;
        order_.push_back(target);
    }
    entry->slots.push_back({RefPtr<Action>(action), updating_});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* entry = find(action->getTarget());
    if (!entry) return;
    for (auto& slot : entry->slots) {
        if (slot.action.get() != action) continue;
        // The slot's reference moves to a local so that the action outlives cancel() and stop(),
        // even if the slot held the last one. Cancelling comes first so that a composite already
        // knows it is cancelled when it is stopped.
        RefPtr<Action> keep = std::move(slot.action);
        slot.action = nullptr;
        keep->cancel();
        keep->stop();
        break;
    }
    // During a pass the blank slot must stay, since erasing it would shift the indices update() is
    // walking.
    if (!updating_) {
        std::erase_if(entry->slots, [](const Entry::Slot& s) { return !s.action; });
        if (entry->slots.empty()) dropEntry(entry->target);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    // The entry leaves the map and its slots are swapped out before any stop() runs. An action
    // added to this node from inside a stop() therefore gets a new entry and is not swept up by
    // this loop.
    std::shared_ptr<Entry> entry = it->second;
    dropEntry(target);
    std::vector<Entry::Slot> slots;
    slots.swap(entry->slots);
    for (auto& slot : slots) {
        if (!slot.action) continue;
        slot.action->cancel();
        slot.action->stop();
    }
}

void ActionManager::removeAllActions() {
    // Removing erases from entries_, which would invalidate an iterator over it, so the targets
    // are copied first.
    std::vector<const Node*> targets;
    for (const auto& [target, entry] : entries_) targets.push_back(target);
    for (const Node* target : targets) removeAllActionsFromTarget(const_cast<Node*>(target));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const auto& slot : entry->slots) {
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    }
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    return entry ? entry->count() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::hasRunningActions() const {
    for (const auto& [target, entry] : entries_) {
        if (!entry->paused && entry->count() > 0) return true;
    }
    return false;
}

void ActionManager::update(float dt) {
    // A call made from inside an action's step is ignored, so nothing is stepped twice in one
    // pass.
    if (updating_) return;
    updating_ = true;
    std::vector<const Node*> targets = order_;
    for (const Node* target : targets) {
        auto it = entries_.find(target);
        if (it == entries_.end()) continue;
        std::shared_ptr<Entry> entry = it->second;
        if (entry->paused) continue;
        // The node may be removed (and released) by its own action; keep it for the step.
        RefPtr<Node> keepNode(entry->target);
        // Slots are reached by index and the size is read again each round, because a step can add
        // actions and make the vector reallocate.
        for (std::size_t i = 0; i < entry->slots.size() && !entry->removed; ++i) {
            if (!entry->slots[i].action || entry->slots[i].fresh) continue;
            RefPtr<Action> action = entry->slots[i].action;
            action->step(dt);
            if (entry->removed) break;
            // The step may have removed this action already, leaving the slot blank; comparing the
            // slot avoids a second stop(). The slot is cleared before stop() so that code run from
            // there no longer finds the action.
            if (action->isDone() && entry->slots[i].action == action) {
                entry->slots[i].action = nullptr;
                action->stop();
            }
        }
        if (!entry->removed) {
            std::erase_if(entry->slots, [](const Entry::Slot& s) { return !s.action; });
        }
    }
    updating_ = false;

    // Drop emptied entries, make this frame's additions live, and keep first-come order.
    std::vector<const Node*> empty;
    for (auto& [target, entry] : entries_) {
        for (auto& slot : entry->slots) slot.fresh = false;
        if (entry->slots.empty()) empty.push_back(target);
    }
    for (const Node* target : empty) entries_.erase(target);
    std::unordered_set<const Node*> seen;
    std::vector<const Node*> order;
    order.reserve(entries_.size());
    for (const Node* target : order_) {
        // A node dropped and added again within one pass is in order_ twice. Only the first
        // occurrence is kept, so it holds its old place.
        if (entries_.count(target) && seen.insert(target).second) order.push_back(target);
    }
    order_.swap(order);
}

}  // namespace eng
