/*
 * Runs per-frame updates and keyed timers for targets known only by their pointers, which are
 * compared but never dereferenced. update() scales the frame time, runs the updates in priority
 * order, then the timers. While it runs, updating_ keeps both main lists fixed: new entries wait
 * in two side lists and cancelled ones are only marked dead, so callbacks may schedule and cancel
 * freely. When the pass ends, the side lists are merged into the main ones and dead entries are
 * freed.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Node.h"  // kRepeatForever

namespace eng {

namespace {
// Float frame times add up to a hair under the exact sum; treat that as on time.
constexpr double kTimeEpsilon = 1e-6;
// A long frame never fires a short timer more than this many times at once.
constexpr int kMaxCatchUp = 1000;
}  // namespace

// A target and key have at most one live timer. While waitingForDelay is set, elapsed counts
// towards delay, afterwards towards interval; both are in scaled seconds.
struct Scheduler::Timer {
    void* target;
    std::string key;
    Callback fn;
    double interval;
    unsigned repeat;
    double delay;
    bool paused;
    // Lookups skip dead timers, so a key cancelled during a pass can be scheduled again at once.
    bool dead = false;
    bool waitingForDelay;
    double elapsed = 0;
    unsigned long long calls = 0;
};

struct Scheduler::UpdateEntry {
    void* target;
    int priority;
    bool paused;
    Callback fn;
    // Optional: without this test the update counts as busy in timeUntilDue().
    RestingTest resting;
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Searches the side list too, so a key scheduled earlier in the same pass is already taken.
Scheduler::Timer* Scheduler::findTimer(const std::string& key, void* target) const {
    for (const auto* list : {&timers_, &addedDuringUpdate_}) {
        for (const auto& timer : *list) {
            if (!timer->dead && timer->target == target && timer->key == key) return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Callback fn, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!fn) return;
    // The pending callback wins: callers reschedule the same key freely and rely on that.
    if (findTimer(key, target)) return;
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->fn = std::move(fn);
    timer->interval = interval > 0 ? interval : 0;
    timer->repeat = repeat;
    timer->delay = delay > 0 ? delay : 0;
    timer->paused = paused;
    // With no delay the first call comes after one interval, with a delay right at its end:
    // interval 2 calls at 2, 4, 6 without a delay and at 1, 3, 5 with a delay of 1.
    timer->waitingForDelay = delay > 0;
    (updating_ ? addedDuringUpdate_ : timers_).push_back(std::move(timer));
}

void Scheduler::schedule(Callback fn, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(fn), target, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* timer = findTimer(key, target)) timer->dead = true;
    if (!updating_) removeDead();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(key, target) != nullptr;
}

// A target has at most one live update. A second request is ignored, even with another priority,
// until the first is unscheduled.
void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback fn,
                               RestingTest resting) {
    if (!fn || hasUpdate(target)) return;
    auto entry = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, paused, std::move(fn), std::move(resting)});
    if (updating_) {
        updatesAddedDuringUpdate_.push_back(std::move(entry));
        return;
    }
    // Lower priority first; equal priorities keep the order of scheduling.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const auto& e) { return p < e->priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    bool found = false;
    for (auto* list : {&updates_, &updatesAddedDuringUpdate_}) {
        for (auto& entry : *list) {
            if (entry->target == target && !entry->dead) entry->dead = found = true;
        }
    }
    if (found && !updating_) removeDead();
}

bool Scheduler::hasUpdate(void* target) const {
    for (const auto* list : {&updates_, &updatesAddedDuringUpdate_}) {
        for (const auto& entry : *list) {
            if (!entry->dead && entry->target == target) return true;
        }
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    // Every node calls this when it dies: only pay for the clean-up when there is something.
    unscheduleUpdate(target);
    bool found = false;
    for (auto* list : {&timers_, &addedDuringUpdate_}) {
        for (auto& timer : *list) {
            if (timer->target == target && !timer->dead) timer->dead = found = true;
        }
    }
    if (found && !updating_) removeDead();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &updatesAddedDuringUpdate_}) {
        for (auto& entry : *list) entry->dead = true;
    }
    for (auto* list : {&timers_, &addedDuringUpdate_}) {
        for (auto& timer : *list) timer->dead = true;
    }
    if (!updating_) removeDead();
}

// Only entries that exist now are paused; one scheduled later starts with its own paused argument.
void Scheduler::pauseTarget(void* target) {
    for (auto* list : {&updates_, &updatesAddedDuringUpdate_}) {
        for (auto& entry : *list) {
            if (entry->target == target) entry->paused = true;
        }
    }
    for (auto* list : {&timers_, &addedDuringUpdate_}) {
        for (auto& timer : *list) {
            if (timer->target == target) timer->paused = true;
        }
    }
}

void Scheduler::resumeTarget(void* target) {
    for (auto* list : {&updates_, &updatesAddedDuringUpdate_}) {
        for (auto& entry : *list) {
            if (entry->target == target) entry->paused = false;
        }
    }
    for (auto* list : {&timers_, &addedDuringUpdate_}) {
        for (auto& timer : *list) {
            if (timer->target == target) timer->paused = false;
        }
    }
}

// The first live entry found decides, updates before timers. A target with nothing scheduled
// counts as not paused.
bool Scheduler::isTargetPaused(void* target) const {
    for (const auto* list : {&updates_, &updatesAddedDuringUpdate_}) {
        for (const auto& entry : *list) {
            if (!entry->dead && entry->target == target) return entry->paused;
        }
    }
    for (const auto* list : {&timers_, &addedDuringUpdate_}) {
        for (const auto& timer : *list) {
            if (!timer->dead && timer->target == target) return timer->paused;
        }
    }
    return false;
}

void Scheduler::update(float frameDt) {
    // A nested call from a callback is ignored: ending an inner pass would free entries the outer
    // one is still using.
    if (updating_) return;
    float dt = frameDt * timeScale_;
    updating_ = true;

    // The flags are read just before each call, so an update cancelled or paused by an earlier
    // callback is skipped in this same frame.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& entry = *updates_[i];
        if (!entry.dead && !entry.paused) entry.fn(dt);
    }

    auto fire = [](Timer& timer, float callDt) {
        // With repeat 2 the third call brings calls to 3, which is above 2, and ends the timer.
        ++timer.calls;
        // The last call no longer counts as pending, so its callback may schedule the key anew.
        if (timer.repeat != kRepeatForever && timer.calls > timer.repeat) timer.dead = true;
        // Timers are only freed after the pass, so the callback may unschedule itself.
        timer.fn(callDt);
    };

    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& timer = *timers_[i];
        if (timer.dead || timer.paused) continue;
        timer.elapsed += dt;
        if (timer.waitingForDelay) {
            if (timer.elapsed < timer.delay - kTimeEpsilon) continue;
            timer.waitingForDelay = false;
            // The first call receives the whole time since scheduling, and the excess over the
            // delay counts towards the next interval: delay 1 with 1.2 elapsed passes 1.2 and
            // leaves 0.2.
            float sinceScheduled = float(timer.elapsed);
            timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
            fire(timer, sinceScheduled);
            // Every-frame callbacks get at most one call a frame.
            if (timer.interval <= 0) {
                timer.elapsed = 0;
                continue;
            }
        }
        if (timer.interval <= 0) {
            if (timer.dead || timer.paused) continue;
            timer.elapsed = 0;
            fire(timer, dt);
            continue;
        }
        // A frame of 0.35 with interval 0.1 makes three calls of 0.1 and carries 0.05 over. The
        // flags are tested before each call because the callback may cancel or pause its own
        // timer. When kMaxCatchUp stops the loop, the remaining time stays in elapsed for the next
        // frame.
        for (int n = 0; n < kMaxCatchUp && !timer.dead && !timer.paused &&
                        timer.elapsed >= timer.interval - kTimeEpsilon;
             ++n) {
            // The tolerance may let a call through a hair early; the clamp then keeps elapsed from
            // going below zero.
            timer.elapsed = std::max(0.0, timer.elapsed - timer.interval);
            fire(timer, float(timer.interval));
        }
    }

    // Cleared before the merge, because scheduleUpdate() below would otherwise put the entries
    // back on the side list.
    updating_ = false;
    for (auto& timer : addedDuringUpdate_) timers_.push_back(std::move(timer));
    addedDuringUpdate_.clear();
    std::vector<std::unique_ptr<UpdateEntry>> added;
    // Moved out first: left in the side list, each entry would be found by hasUpdate() and refused
    // as its own duplicate. Going through scheduleUpdate() then gives it its place by priority.
    added.swap(updatesAddedDuringUpdate_);
    removeDead();
    for (auto& entry : added) {
        if (entry->dead) continue;
        void* target = entry->target;
        int priority = entry->priority;
        bool paused = entry->paused;
        scheduleUpdate(target, priority, paused, std::move(entry->fn), std::move(entry->resting));
    }
}

// The result is in unscaled seconds: 0 when a live, unpaused update is not resting, infinity when
// nothing is going to come due.
double Scheduler::timeUntilDue() const {
    const double never = std::numeric_limits<double>::infinity();
    for (const auto* list : {&updates_, &updatesAddedDuringUpdate_}) {
        for (const auto& entry : *list) {
            if (entry->dead || entry->paused) continue;
            if (!entry->resting || !entry->resting()) return 0;
        }
    }
    if (!(timeScale_ > 0)) return never;  // time stands still: no timer comes due
    double nearest = never;
    for (const auto* list : {&timers_, &addedDuringUpdate_}) {
        for (const auto& timer : *list) {
            if (timer->dead || timer->paused) continue;
            double left = timer->waitingForDelay ? timer->delay - timer->elapsed
                          : timer->interval > 0  ? timer->interval - timer->elapsed
                                                 : 0;
            // Timers count scaled time, so 1 second left at a time scale of 2 is 0.5 seconds of
            // real time. An overdue timer counts as 0.
            nearest = std::min(nearest, std::max(0.0, left) / timeScale_);
        }
    }
    return nearest;
}

// Must not run during a pass, as update() walks these lists by index and holds references to their
// entries. Callers therefore test updating_, and update() clears it before calling this.
void Scheduler::removeDead() {
    std::erase_if(timers_, [](const auto& t) { return t->dead; });
    std::erase_if(addedDuringUpdate_, [](const auto& t) { return t->dead; });
    std::erase_if(updates_, [](const auto& e) { return e->dead; });
    std::erase_if(updatesAddedDuringUpdate_, [](const auto& e) { return e->dead; });
}

}  // namespace eng
