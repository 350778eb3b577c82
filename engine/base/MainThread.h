#pragma once
// Hand-over of results from worker threads (texture decoding, animation data, HTTP) to the main
// thread. Workers post; the director runs everything posted, in posting order, at the start of
// each frame.

#include <chrono>
#include <functional>

namespace eng {

// Thread-safe; may be called from any thread. Calls the wake-up, if one is set, after queueing.
void postToMainThread(std::function<void()> task);

// Called (on the posting thread) after every post, so that a main loop sleeping until its next
// event wakes to run the task. Must be thread-safe; empty for none.
void setMainThreadWakeUp(std::function<void()> wakeUp);
// Calls that wake-up: for work the next frame must do that was not posted here (a job of a
// worker queue without a thread).
void wakeMainThread();

// Runs a frame's share of the jobs of the worker queues without a thread (WorkerQueue.h), then
// the tasks posted before this call, in order (tasks posted while running wait for the
// next call). Main thread only. Returns how many ran.
int runMainThreadTasks();

// Number of tasks waiting (for tests).
int pendingMainThreadTasks();

// Runs the jobs of the worker queues without a thread, then blocks the calling thread until at
// least `atLeast` tasks are waiting, or until the limit has passed; true when they are. For tests
// and headless runs that wait on a worker's answer: woken by the posts themselves, so a fast
// machine and a loaded one wait as long as the work takes.
bool waitForMainThreadTasks(int atLeast, std::chrono::milliseconds limit);

}  // namespace eng
