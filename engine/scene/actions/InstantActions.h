#pragma once
// Things that happen at once, usually inside a sequence.

#include <functional>

#include "engine/scene/actions/Action.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    CallFunc* clone() const override;

protected:
    void execute() override;

private:
    std::function<void()> fn_;
};

// Removes the node from its parent (with cleanup). The node stays alive until the frame ends.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    RemoveSelf* clone() const override;

protected:
    void execute() override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;

protected:
    void execute() override;
};

}  // namespace eng
