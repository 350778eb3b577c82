/*
 * Gives instant actions their execute step: run a stored callback, detach the target from its
 * parent, or switch its visibility. The node actions do nothing while there is no target.
 */
#include "engine/scene/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createObject<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

CallFunc* CallFunc::clone() const {
    // The clone gets a copy of the function, so whatever the callback captured by pointer or
    // reference is shared by both actions.
    return CallFunc::create(fn_);
}

void CallFunc::execute() {
    if (!fn_) return;
    // A copy: the callback may stop (and so free) this very action.
    auto fn = fn_;
    fn();
}

RemoveSelf* RemoveSelf::create() {
    return createObject<RemoveSelf>();
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create();
}

void RemoveSelf::execute() {
    if (target_) target_->removeFromParent();
}

Show* Show::create() {
    return createObject<Show>();
}

Show* Show::clone() const {
    return Show::create();
}

void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createObject<Hide>();
}

Hide* Hide::clone() const {
    return Hide::create();
}

void Hide::execute() {
    if (target_) target_->setVisible(false);
}

}  // namespace eng
