#pragma once
// Actions change a node over time. An action runs on one node at a time (Node::runAction);
// the director's action manager steps it every frame until it is done.
//
// A finite action has a duration. step(dt) advances it; on the step that reaches the duration
// it is updated with exactly t = 1, whatever the frame length, and it reports the unused part
// of dt so that a sequence can carry it into the next action. A zero-length action completes
// on its first step.

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy, not started, that can run on another node.
    virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is stopped.
    virtual void stop();
    virtual void step(float dt) = 0;
    // t runs from 0 to 1 over the action's duration.
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Set by the action manager when the action is removed before it is done; a composite
    // action stops stepping its parts once cancelled (its node may have just been removed).
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    bool cancelled_ = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    bool isDone() const override { return done_; }
    // Advances by dt; returns the part of dt left over after the action completed (0 while it
    // is still running).
    virtual float advance(float dt);
    // Seconds run so far.
    double getElapsed() const { return elapsed_; }

protected:
    void setDuration(float seconds);

    float duration_ = 0;
    double elapsed_ = 0;
    bool done_ = false;
};

// An action with a duration (which may be 0).
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float seconds);
};

// An action that happens at once; update(t) performs it once per start.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    virtual void execute() = 0;

private:
    bool fired_ = false;
};

}  // namespace eng
