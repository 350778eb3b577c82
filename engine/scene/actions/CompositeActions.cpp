/*
 * Combines actions: one after another, side by side, or one repeated without end. Sequence and
 * Spawn turn their own progress t back into seconds and drive their parts through update() alone,
 * so a part's own elapsed time and done flag do not advance there; per-part state arrays record
 * what has started or finished. RepeatForever instead calls advance() on its inner action and
 * depends on the left-over time that returns. Cancelling is passed down to the parts, so nested
 * composites stop as well.
 */
#include "engine/scene/actions/CompositeActions.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

namespace {
// Allows for rounding when a part's end is compared with a time rebuilt from a float fraction.
constexpr double kTimeEpsilon = 1e-6;
// A long frame never runs a short repeated action more than this many rounds at once.
constexpr int kMaxRoundsPerStep = 1000;

std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions,
                                            const char* who) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) {
        if (a) {
            kept.push_back(a);
        } else {
            log("%s: null action skipped", who);
        }
    }
    return kept;
}
}  // namespace

// --- Sequence ---------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createObject<Sequence>(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept = withoutNulls(actions, "Sequence");
    if (kept.empty()) {
        log("Sequence: no actions");
        return false;
    }
    // ends_ holds running totals: parts of 1, 0 and 2 seconds give 1, 1 and 3. A part begins where
    // the one before it ends.
    double total = 0;
    for (FiniteTimeAction* a : kept) {
        actions_.emplace_back(a);
        total += a->getDuration();
        ends_.push_back(total);
    }
    state_.assign(actions_.size(), 0);
    return initWithDuration(float(total));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // Action::clone() returns a plain Action pointer; the cast relies on a finite action's copy
    // being finite too.
    for (const auto& a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return Sequence::create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // States are 0 for not started, 1 for running and 2 for finished. Resetting them lets the
    // whole sequence run again, for instance inside RepeatForever.
    std::fill(state_.begin(), state_.end(), 0);
}

// With parts of 1 s and 2 s, t = 0.5 gives now = 1.5. The first part gets update(1) and stop(),
// then the second is started and gets (1.5 - 1) / (3 - 1) = 0.25.
void Sequence::update(float t) {
    // Time into the sequence; each part is started when reached and finished (updated with
    // exactly 1) once the time has passed its end, so left-over time flows into the next part.
    double now = double(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Finishing the previous part may have removed this sequence from its node. Its target is
        // then null, and the next part must not be started on it.
        if (cancelled_) return;
        if (state_[i] == 2) continue;
        FiniteTimeAction* a = actions_[i].get();
        double begin = i ? ends_[i - 1] : 0.0;
        double end = ends_[i];
        // At t = 1 every part left is finished whatever the rounding, so a sequence cannot end
        // with its last part just short of 1.
        bool finished = t >= 1 || now >= end - kTimeEpsilon;
        // A part finished slightly early, within the tolerance, leaves now just before the next
        // part's begin; that part then waits for a later update instead of getting a negative
        // fraction.
        if (!finished && now < begin) return;
        if (state_[i] == 0) {
            state_[i] = 1;
            a->startWithTarget(target_);
        }
        if (finished) {
            state_[i] = 2;
            a->update(1.0f);
            if (cancelled_) return;
            a->stop();
            continue;
        }
        // The divisor cannot be 0 here, since a zero-length part that has been reached counts as
        // finished above.
        a->update(float((now - begin) / (end - begin)));
        return;
    }
}

// Only a running part needs stopping: finished ones were stopped in update(), and the rest were
// never started.
void Sequence::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (state_[i] == 1) {
            state_[i] = 2;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Sequence::cancel() {
    ActionInterval::cancel();
    for (auto& a : actions_) a->cancel();
}

// --- Spawn ------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createObject<Spawn>(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept = withoutNulls(actions, "Spawn");
    if (kept.empty()) {
        log("Spawn: no actions");
        return false;
    }
    // The longest part sets the duration; shorter ones finish earlier and are then left alone.
    float longest = 0;
    for (FiniteTimeAction* a : kept) {
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), 0);
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return Spawn::create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    // Unlike in a sequence, all parts start at once, so each takes its starting values from the
    // node before any part has changed it through update().
    for (auto& a : actions_) a->startWithTarget(target);
}

// With parts of 1 s and 3 s, t = 0.5 gives now = 1.5, so the first part is finished with update(1)
// and the second gets 0.5. A zero-length part is finished on the first update and never reaches
// the division.
void Spawn::update(float t) {
    double now = double(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (cancelled_) return;
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        double d = a->getDuration();
        bool finished = t >= 1 || now >= d - kTimeEpsilon;
        if (finished) {
            finished_[i] = 1;
            a->update(1.0f);
            if (cancelled_) return;
            a->stop();
        } else {
            a->update(float(now / d));
        }
    }
}

// Parts are marked finished as they are stopped, so a second call does not stop them again.
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = 1;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::cancel() {
    ActionInterval::cancel();
    for (auto& a : actions_) a->cancel();
}

// --- RepeatForever ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createObject<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever: no action");
        return false;
    }
    inner_ = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// With an inner action of 0.5 s and dt = 1.2, the first advance leaves 0.7 s, the next round
// leaves 0.2 s, and the third round takes that and goes on running next frame. If the round limit
// is hit, the time still left is dropped.
void RepeatForever::step(float dt) {
    if (cancelled_) return;
    float left = inner_->advance(dt);
    for (int round = 0; round < kMaxRoundsPerStep && inner_->isDone() && !cancelled_; ++round) {
        inner_->stop();
        inner_->startWithTarget(target_);
        // A zero-length round runs once a frame; no time left means the next round starts
        // next frame.
        if (inner_->getDuration() <= 0 || left <= 0) break;
        left = inner_->advance(left);
    }
}

void RepeatForever::cancel() {
    Action::cancel();
    inner_->cancel();
}

}  // namespace eng
