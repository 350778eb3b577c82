#pragma once
// One background thread that runs posted jobs one at a time, in posting order. The thread starts
// with the first job; the destructor drops the jobs not yet started, lets the running one finish
// and joins. Jobs usually hand their results back with postToMainThread.
//
// Where threads cannot be had (a browser page served without cross-origin isolation), the queues
// run their jobs on the main thread instead: runMainThreadTasks() first runs every job posted to
// any queue before it, so a result still arrives at the start of the next frame, as it would
// from a fast worker. The choice is made once, before the first queue is built: the build's
// default (BRISEL_WORKER_THREADS), or setWorkerThreads.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

// Whether queues built from now on run their jobs on a thread of their own.
bool workerThreads();
void setWorkerThreads(bool threads);

// Runs the jobs waiting on the queues that have no thread, those posted before the call, in
// posting order per queue; jobs they post wait for the next call. Nothing when every queue has
// its thread. Main thread only. Returns how many ran.
int runInlineWorkerJobs();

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

    bool hasThread() const { return threaded_; }

private:
    friend int runInlineWorkerJobs();
    void run();
    int runWaitingInline();

    std::function<void()> onWorkerExit_;
    const bool threaded_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a job is under way
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
