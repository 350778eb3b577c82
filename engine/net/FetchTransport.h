#pragma once
// HTTP transfers through the browser's fetch, for the web page, which has no threads and no
// sockets of its own. The same rules as libcurl's worker: only http and https addresses, a
// redirect from https ends on https or fails, an answer past its limit fails (announced or
// counted as it streams in), connect and total time-outs. The browser calls back on the main
// thread between frames; each result is reported from there. Ending the transport aborts the
// transfers under way and drops the waiting ones, unreported.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>

#include "engine/net/HttpJob.h"

namespace eng {

class FetchTransport {
public:
    using Finished = std::function<void(HttpResult&& result)>;

    explicit FetchTransport(Finished finished);
    ~FetchTransport();
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    void add(HttpJob job);
    void setMostAtOnce(int count);

    // From the page's script, as a transfer ends (see FetchTransport.cpp).
    static void finishedFromBrowser(int ticket, int status, int kind, const char* body,
                                    int bodyBytes, const char* error);

private:
    void startWaiting();
    void finish(int ticket, HttpResult&& result);

    Finished finished_;
    std::deque<HttpJob> waiting_;
    std::map<int, unsigned long long> underWay_;  // ticket -> job id
    std::map<int, size_t> limits_;                // ticket -> its answer's most bytes
    int mostAtOnce_ = 1;
};

}  // namespace eng
