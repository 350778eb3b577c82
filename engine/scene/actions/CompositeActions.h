#pragma once
// Actions made of actions: one after another, all at once, and again for ever.

#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/actions/Action.h"

namespace eng {

// Runs its actions one after another; time left over when one ends goes to the next in the
// same frame. Null entries are skipped with a log line; an empty list gives null.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;          // cumulative end time of each action
    std::vector<unsigned char> state_;  // 0 waiting, 1 running, 2 finished
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<unsigned char> finished_;
};

// Restarts its action whenever it ends, carrying left-over time into the next round. Never
// done; stop it with Node::stopAction or stopAllActions.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void cancel() override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace eng
