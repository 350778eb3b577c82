#pragma once
// Hand-over of results from worker threads (texture decoding, animation data, HTTP) to the main
// thread. Workers post; the director runs everything posted, in posting order, at the start of
// each frame.

#include <functional>

namespace eng {

// Thread-safe; may be called from any thread.
void postToMainThread(std::function<void()> task);

// Runs the tasks posted before this call, in order (tasks posted while running wait for the
// next call). Main thread only. Returns how many ran.
int runMainThreadTasks();

// Number of tasks waiting (for tests).
int pendingMainThreadTasks();

}  // namespace eng
