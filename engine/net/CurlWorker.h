#pragma once
// The thread that runs HTTP transfers with libcurl's multi interface, so that a slow server
// does not hold up the others. It knows nothing of requests or call-backs: jobs come in as plain
// values and results go out through a function called on the worker thread. libcurl is opened
// when the first worker is made (CurlLibrary.h); without it every job fails at once, as a network
// failure would.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpJob.h"

namespace eng {

struct CurlApi;

class CurlWorker {
public:
    using Finished = std::function<void(HttpResult&& result)>;

    // `library`: the file to open instead of libcurl's (null: kCurlLibraryName).
    explicit CurlWorker(Finished finished, const char* library = nullptr);
    // Cancels the transfers under way and joins the thread.
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Queued; started when fewer than the most at once are under way, in the order added.
    void add(HttpJob job);
    // How many transfers run at once (at least 1); the others wait their turn in the queue.
    void setMostAtOnce(int count);

private:
    void run();

    Finished finished_;
    const CurlApi* curl_ = nullptr;  // null: libcurl could not be had
    void* multi_ = nullptr;          // CURLM*, kept out of this header
    std::mutex mutex_;
    std::deque<HttpJob> queue_;
    int mostAtOnce_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace eng
