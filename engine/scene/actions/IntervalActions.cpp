/*
 * Moves, scales or fades a node over time by writing its property anew on each update. Starting an
 * action reads the node's current value as the start, and update then blends from there to the
 * stored end for t from 0 to 1. A clone therefore needs just the duration and the end value, and
 * picks up its own start when it runs. Updates without a target do nothing.
 */
#include "engine/scene/actions/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
float lerp(float from, float to, float t) {
    // Returning the end value itself at t >= 1 avoids rounding error, so a finished action lands
    // exactly on its goal. It also means a t above 1 cannot overshoot.
    return t >= 1 ? to : from + (to - from) * t;
}
}  // namespace

// --- MoveTo -----------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createObject<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read here and not in init, because earlier actions may have moved the node between creation
    // and start.
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

// --- MoveBy -----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createObject<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

// Example: with delta 100 from x = 0, t = 0.5 puts the node at 50. If something else then pushes
// it to 57, the next update shifts start_ by 7, and t = 0.6 gives 7 + 60 = 67. Setting the
// position outright from the first start would have lost the push.
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last update is kept: offsets add up.
    start_ += target_->getPosition() - previous_;
    Vec2 position = start_ + delta_ * t;
    target_->setPosition(position);
    // Must hold exactly what was just written, or the next update would count this action's own
    // step as outside movement.
    previous_ = position;
}

// --- ScaleTo ----------------------------------------------------------------------------------

// Uniform means all three; the x, y form leaves z at 1.
ScaleTo* ScaleTo::create(float duration, float scale) {
    return createObject<ScaleTo>(duration, scale, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createObject<ScaleTo>(duration, scaleX, scaleY, 1.0f);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY, float scaleZ) {
    return createObject<ScaleTo>(duration, scaleX, scaleY, scaleZ);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY, float scaleZ) {
    endX_ = scaleX;
    endY_ = scaleY;
    endZ_ = scaleZ;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, endX_, endY_, endZ_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    startZ_ = target->getScaleZ();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
    target_->setScaleZ(lerp(startZ_, endZ_, t));
}

// --- Fades ------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createObject<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, end_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float value = lerp(float(start_), float(end_), t);
    // Rounds to the nearest step where a plain cast would cut off the fraction: fading 255 to 0 at
    // t = 0.5 gives 127.5, stored as 128.
    target_->setOpacity(uint8_t(std::lround(value)));
}

FadeIn* FadeIn::create(float duration) {
    // The arguments go to the inherited FadeTo::init. The start is still the node's current
    // opacity, so a node already at 255 shows no change; set it to 0 first for a full fade.
    return createObject<FadeIn>(duration, uint8_t(255));
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createObject<FadeOut>(duration, uint8_t(0));
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

// --- DelayTime --------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return createObject<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    return initWithDuration(duration);
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration_);
}

}  // namespace eng
