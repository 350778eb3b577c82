/*
 * Keeps the clock of finite actions and hands progress to update() as a fraction of the duration.
 * Starting rewinds the clock and clears the done and cancelled flags, so a finished action can run
 * again; stop() clears the target, which marks the action as free.
 */
#include "engine/scene/actions/Action.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Frame times summed in floating point land a hair short of a duration; count that as there.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    cancelled_ = false;
}

void Action::stop() {
    target_ = nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

// With a duration of 1 s, 0.75 s already run and dt = 0.5, the remaining time is 0.25, so
// update(1) runs and 0.25 is returned. An action that is already done returns dt whole.
float FiniteTimeAction::advance(float dt) {
    if (done_) return dt;
    double remaining = double(duration_) - elapsed_;
    if (double(dt) >= remaining - kTimeEpsilon) {
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return float(std::max(0.0, double(dt) - remaining));
    }
    elapsed_ += dt;
    update(float(elapsed_ / duration_));
    return 0;
}

// Negative, infinite and NaN durations become 0, so such an action completes on its first step.
void FiniteTimeAction::setDuration(float seconds) {
    duration_ = (std::isfinite(seconds) && seconds > 0) ? seconds : 0;
}

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fired_ = false;
}

void ActionInstant::update(float) {
    if (fired_) return;
    fired_ = true;
    execute();
}

}  // namespace eng
