#pragma once
// Per-frame updates and keyed timed callbacks. A target is any pointer (a node, a singleton);
// the scheduler never dereferences it. Main thread only.
//
// Each frame: per-frame updates (by priority, then order of scheduling), then keyed callbacks
// (in order of scheduling). Callbacks scheduled during a frame start counting on the next one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls fn every `interval` seconds (0 = every frame), `repeat` + 1 times in all
    // (kRepeatForever from Node.h for ever), the first call `delay` seconds after scheduling
    // (or one interval when delay is 0). A call receives the time since the previous call.
    // A key already pending for the same target keeps the pending callback; the new one is
    // ignored.
    void schedule(Callback fn, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    // Repeats for ever, no delay.
    void schedule(Callback fn, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Whether a per-frame update would change nothing if it ran now, whatever the dt.
    using RestingTest = std::function<bool()>;

    // One per-frame update per target; scheduling it again changes nothing. Without a resting
    // test the update counts as busy every frame (see timeUntilDue).
    void scheduleUpdate(void* target, int priority, bool paused, Callback fn,
                        RestingTest resting = {});
    void unscheduleUpdate(void* target);
    bool hasUpdate(void* target) const;

    // Removes the target's update and every keyed callback.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Pausing holds the target's update and callbacks where they are (timers keep their time).
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    void update(float dt);

    // Seconds (of real time, before the time scale) until a callback is due: 0 while a live,
    // unpaused per-frame update is not resting or an every-frame callback is scheduled; the
    // time left of the nearest timer otherwise; infinity when nothing is scheduled to run.
    double timeUntilDue() const;

    // Scales every dt handed out (1 = real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Timer;
    struct UpdateEntry;
    Timer* findTimer(const std::string& key, void* target) const;
    void removeDead();

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Timer>> addedDuringUpdate_;
    std::vector<std::unique_ptr<UpdateEntry>> updatesAddedDuringUpdate_;
    bool updating_ = false;
    float timeScale_ = 1;
};

}  // namespace eng
