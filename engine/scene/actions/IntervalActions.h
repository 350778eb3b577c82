/*
 * Declares the interval actions that drive a node's position, scale and opacity, plus a plain
 * wait. Each is built by create and keeps its end value or offset from init on, while start values
 * are filled in by startWithTarget. An instance thus holds the state of one run on one node; use
 * clone to run the same change elsewhere.
 */
#pragma once
// Timed changes of one property: position, scale, opacity, or nothing (a wait).

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/scene/actions/Action.h"

namespace eng {

// Writes an absolute position on each update, so movement from other sources is overwritten while
// it runs, unlike with MoveBy.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
};

// Moves by an offset. Several at once on one node add up (each adds its own share).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    // Where the move would have begun, shifted by any outside movement seen since.
    Vec2 start_;
    // Position written by the last update; the difference from the node's present position is what
    // others added.
    Vec2 previous_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    static ScaleTo* create(float duration, float scaleX, float scaleY, float scaleZ);
    bool init(float duration, float scaleX, float scaleY, float scaleZ);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, startZ_ = 1;
    float endX_ = 1, endY_ = 1, endZ_ = 1;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Replaced by the node's opacity when the action starts on a target.
    uint8_t start_ = 255;
    uint8_t end_ = 255;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

// Adds no update of its own: it just fills time, for instance between two steps of a Sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration);
    DelayTime* clone() const override;
};

}  // namespace eng
