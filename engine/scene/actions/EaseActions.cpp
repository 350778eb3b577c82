/*
 * Wraps a finite action so that it takes the same time but follows a bent time curve. The wrapper
 * copies its duration from the inner action at init, starts, stops and cancels it along with
 * itself, and passes it ease(t) in place of t on each update. Subclasses add the curve, and a
 * clone that wraps a clone of the inner action.
 */
#include "engine/scene/actions/EaseActions.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {

bool ActionEase::init(FiniteTimeAction* inner) {
    if (!inner) {
        log("ActionEase: no action to ease");
        return false;
    }
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

void ActionEase::cancel() {
    ActionInterval::cancel();
    inner_->cancel();
}

namespace {
template <class T>
T* makeEase(FiniteTimeAction* inner) {
    return createObject<T>(inner);
}
constexpr double kHalfPi = M_PI / 2;
}  // namespace

EaseExponentialOut* EaseExponentialOut::create(FiniteTimeAction* inner) {
    return makeEase<EaseExponentialOut>(inner);
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

float EaseExponentialOut::ease(float t) const {
    // Without this the curve would end at 1 - 2^-10, about 0.999, and leave the inner action just
    // short of its end. Halfway, at t = 0.5, it already gives 1 - 2^-5 = 0.96875.
    if (t >= 1) return 1;
    return float(1 - std::pow(2.0, -10.0 * t));
}

EaseSineIn* EaseSineIn::create(FiniteTimeAction* inner) {
    return makeEase<EaseSineIn>(inner);
}

EaseSineIn* EaseSineIn::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

float EaseSineIn::ease(float t) const {
    if (t >= 1) return 1;
    return float(1 - std::cos(t * kHalfPi));
}

EaseSineOut* EaseSineOut::create(FiniteTimeAction* inner) {
    return makeEase<EaseSineOut>(inner);
}

EaseSineOut* EaseSineOut::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

float EaseSineOut::ease(float t) const {
    if (t >= 1) return 1;
    return float(std::sin(t * kHalfPi));
}

}  // namespace eng
