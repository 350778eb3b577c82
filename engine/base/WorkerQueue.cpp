#include "engine/base/WorkerQueue.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace eng {

WorkerQueue::WorkerQueue(std::function<void()> onWorkerExit)
    : onWorkerExit_(std::move(onWorkerExit)) {
    // Jobs post to the main-thread queue and log until the worker is joined in our destructor.
    // Touching those statics here builds them first, so a queue held by a static (the engine's
    // singletons) is destroyed before them.
    pendingMainThreadTasks();
    setLogSink(setLogSink(nullptr));
}

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WorkerQueue::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void WorkerQueue::discardPending() {
    std::deque<std::function<void()>> dropped;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        dropped.swap(jobs_);
        idle_.wait(lock, [this] { return !running_; });
    }
    // `dropped` goes here, out of the lock: what the jobs hold may take time to free.
}

void WorkerQueue::run() {
    // Runs the exit hook however the loop is left.
    struct ExitHook {
        const std::function<void()>& hook;
        ~ExitHook() {
            if (hook) hook();
        }
    } exitHook{onWorkerExit_};
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
        }
        if (job) job();
        job = nullptr;  // what it held goes before it counts as done
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace eng
