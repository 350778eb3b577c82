#pragma once
// Eases reshape the time curve of an action: the inner action is updated with f(t).
//   EaseExponentialOut: f(t) = 1 - 2^(-10 t)  (exactly 1 at t = 1)
//   EaseSineIn:         f(t) = 1 - cos(t * pi / 2)
//   EaseSineOut:        f(t) = sin(t * pi / 2)

#include "engine/base/RefPtr.h"
#include "engine/scene/actions/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    bool init(FiniteTimeAction* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    virtual float ease(float t) const = 0;

protected:
    RefPtr<FiniteTimeAction> inner_;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(FiniteTimeAction* inner);
    EaseExponentialOut* clone() const override;
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(FiniteTimeAction* inner);
    EaseSineIn* clone() const override;
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(FiniteTimeAction* inner);
    EaseSineOut* clone() const override;
    float ease(float t) const override;
};

}  // namespace eng
