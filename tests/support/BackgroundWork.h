#pragma once
// Waiting in tests for work that worker threads hand to the main thread (decoded images,
// animation data, HTTP answers): by the hand-over itself, never by sleeping a guessed time, so a
// test takes as long as the work does on a fast idle machine and on a loaded one alike.

#include <chrono>
#include <functional>

#include "engine/base/MainThread.h"

namespace testing_support {

// A guard against a hang, not a measure: work that takes this long has failed.
constexpr std::chrono::seconds kBackgroundWorkLimit{60};

// Runs step() until done() holds. Between steps it waits for the next hand-over when none is
// waiting; where a step itself starts the next piece of work (a queue that asks for one image a
// frame), a short quiet wait just leads to the next step. False when done() still does not hold
// after the limit.
inline bool stepUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds limit = kBackgroundWorkLimit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        if (eng::pendingMainThreadTasks() == 0) {
            eng::waitForMainThreadTasks(1, std::chrono::milliseconds(20));
        }
        step();
    }
    return true;
}

// Waits, without running them, until at least n tasks are waiting for the main thread.
inline bool awaitPostedTasks(int n, std::chrono::milliseconds limit = kBackgroundWorkLimit) {
    return eng::waitForMainThreadTasks(n, limit);
}

}  // namespace testing_support
