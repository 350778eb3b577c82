#include "engine/base/WorkerQueue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

#ifndef BRISEL_WORKER_THREADS
#define BRISEL_WORKER_THREADS 1
#endif

namespace eng {

namespace {
bool& threadsChosen() {
    static bool threads = BRISEL_WORKER_THREADS != 0;
    return threads;
}
// The queues without a thread, in the order they were built. Main thread only, as they are.
// Never destroyed: a queue made late by a static (the audio engine's decoder, built at the
// first preload) ends after every static built before it, and still takes itself out here.
std::vector<WorkerQueue*>& inlineQueues() {
    static auto* queues = new std::vector<WorkerQueue*>();
    return *queues;
}
}  // namespace

bool workerThreads() {
    return threadsChosen();
}

void setWorkerThreads(bool threads) {
    threadsChosen() = threads;
}

namespace {
int runInlineQueues(std::size_t mostPerQueue) {
    int ran = 0;
    // A job may build or end a queue (a cache made on first use): walk a copy, and skip the
    // queues gone meanwhile.
    std::vector<WorkerQueue*> queues = inlineQueues();
    for (WorkerQueue* queue : queues) {
        const auto& live = inlineQueues();
        if (std::find(live.begin(), live.end(), queue) == live.end()) continue;
        ran += queue->runWaitingInline(mostPerQueue);
    }
    return ran;
}
}  // namespace

int runInlineWorkerJobs() {
    return runInlineQueues(static_cast<std::size_t>(-1));
}

int runInlineWorkerJobsOfAFrame() {
    return runInlineQueues(1);
}

bool inlineWorkerJobsWaiting() {
    for (WorkerQueue* queue : inlineQueues()) {
        std::lock_guard<std::mutex> lock(queue->mutex_);
        if (!queue->jobs_.empty()) return true;
    }
    return false;
}

int WorkerQueue::runWaitingInline(std::size_t most) {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (most >= jobs_.size()) {
            batch.swap(jobs_);
        } else {
            for (std::size_t i = 0; i < most; ++i) {
                batch.push_back(std::move(jobs_.front()));
                jobs_.pop_front();
            }
        }
    }
    int ran = 0;
    for (auto& job : batch) {
        if (stopping_) break;
        running_ = true;
        if (job) job();
        job = nullptr;  // what it held goes before the next one starts
        running_ = false;
        ++ran;
    }
    return ran;
}

WorkerQueue::WorkerQueue(std::function<void()> onWorkerExit)
    : onWorkerExit_(std::move(onWorkerExit)), threaded_(workerThreads()) {
    if (!threaded_) inlineQueues().push_back(this);
    // Jobs post to the main-thread queue and log until the worker is joined in our destructor.
    // Touching those statics here builds them first, so a queue held by a static (the engine's
    // singletons) is destroyed before them.
    pendingMainThreadTasks();
    setLogSink(setLogSink(nullptr));
}

WorkerQueue::~WorkerQueue() {
    if (!threaded_) {
        auto& queues = inlineQueues();
        queues.erase(std::remove(queues.begin(), queues.end(), this), queues.end());
        stopping_ = true;
        jobs_.clear();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WorkerQueue::post(std::function<void()> job) {
    if (!threaded_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            jobs_.push_back(std::move(job));
        }
        wakeMainThread();  // a main loop asleep runs it at its next frame
        return;
    }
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
    if (!threaded_) {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(jobs_);
        return;
    }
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
