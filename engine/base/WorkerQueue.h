#pragma once
// One background thread that runs posted jobs one at a time, in posting order. The thread starts
// with the first job; the destructor drops the jobs not yet started, lets the running one finish
// and joins. Jobs usually hand their results back with postToMainThread.
//
// Where threads cannot be had (a browser page served without cross-origin isolation), the queues
// run their jobs on the main thread instead: runMainThreadTasks(), at the start of each frame,
// first runs the oldest job waiting on each queue, so a burst of work (a board's dozens of image
// and sound decodes) is spread over the frames that follow instead of stalling one, and each
// result arrives at the start of a frame, as it would from a worker. Jobs still waiting make the
// director due (Director::timeUntilDue), and a post wakes a main loop that sleeps. The choice is
// made once, before the first queue is built: the build's default (BRISEL_WORKER_THREADS), or
// setWorkerThreads.

#include <condition_variable>
#include <cstddef>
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
// its thread. Main thread only. Returns how many ran. For a wait on their results.
int runInlineWorkerJobs();
// A frame's share of them: the oldest job waiting on each queue without a thread.
int runInlineWorkerJobsOfAFrame();
// Whether a queue without a thread has a job waiting. Main thread only.
bool inlineWorkerJobsWaiting();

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

    // Without a thread: runs up to `most` of the jobs posted before the call, on this thread
    // (the main one). For runInlineWorkerJobs and runInlineWorkerJobsOfAFrame.
    int runWaitingInline(std::size_t most);

private:
    friend bool inlineWorkerJobsWaiting();
    void run();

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
