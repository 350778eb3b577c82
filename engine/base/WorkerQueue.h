#pragma once
// One background thread that runs posted jobs one at a time, in posting order. The thread starts
// with the first job; the destructor drops the jobs not yet started, lets the running one finish
// and joins. Jobs usually hand their results back with postToMainThread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class WorkerQueue {
public:
    // `onWorkerExit` (optional) runs on the worker thread as it ends, for per-thread clean-up.
    explicit WorkerQueue(std::function<void()> onWorkerExit = {});
    ~WorkerQueue();

    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    // Thread-safe.
    void post(std::function<void()> job);

    // Drops the jobs not yet started and waits for the one running, if any, to finish; the
    // worker stays up for later posts. Not from a job.
    void discardPending();

private:
    void run();

    std::function<void()> onWorkerExit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a job is under way
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
