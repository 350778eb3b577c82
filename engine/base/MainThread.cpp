/*
 * Passes tasks from any thread to the main thread through one queue, with a condition variable for
 * waiters and a hook that wakes a sleeping main loop. One mutex guards both the queue and the
 * hook, and neither tasks nor the hook run while it is held.
 */
#include "engine/base/MainThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/base/WorkerQueue.h"

namespace eng {

namespace {
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}
std::condition_variable& posted() {
    static std::condition_variable c;
    return c;
}
std::function<void()>& wakeUpHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void postToMainThread(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        queue().push_back(std::move(task));
    }
    posted().notify_all();
    wakeMainThread();
}

void setMainThreadWakeUp(std::function<void()> wakeUp) {
    std::lock_guard<std::mutex> lock(queueMutex());
    wakeUpHook() = std::move(wakeUp);
}

void wakeMainThread() {
    // Copied out so that the hook may post or replace itself without locking the mutex twice.
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        wake = wakeUpHook();
    }
    if (wake) wake();
}

int runMainThreadTasks() {
    // Work of the queues without a thread runs first, so its results are delivered below.
    runInlineWorkerJobsOfAFrame();
    // Taking the whole queue in one swap keeps the lock short and fixes the batch: a task that
    // posts another adds it to the now empty queue.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        batch.swap(queue());
    }
    int ran = 0;
    for (auto& task : batch) {
        if (task) task();
        // Empty tasks are skipped but still counted.
        ++ran;
    }
    return ran;
}

int pendingMainThreadTasks() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return static_cast<int>(queue().size());
}

bool waitForMainThreadTasks(int atLeast, std::chrono::milliseconds limit) {
    // No thread would run them while this one waits.
    runInlineWorkerJobs();
    std::unique_lock<std::mutex> lock(queueMutex());
    return posted().wait_for(lock, limit,
                             [atLeast] { return static_cast<int>(queue().size()) >= atLeast; });
}

}  // namespace eng
