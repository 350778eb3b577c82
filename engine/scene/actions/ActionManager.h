#pragma once
// Runs every node's actions once per frame. Holds its actions (retained) but not the nodes: a
// node that dies drops its actions. A node being stepped is kept alive for the step.

#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the node. An action already running is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    // Some node that is not paused has an action to step.
    bool hasRunningActions() const;

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void dropEntry(const Node* target);

    std::unordered_map<const Node*, std::shared_ptr<Entry>> entries_;
    // Targets in the order they first got an action, so frames are repeatable.
    std::vector<const Node*> order_;
    bool updating_ = false;
};

}  // namespace eng
