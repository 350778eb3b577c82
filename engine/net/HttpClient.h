#pragma once
// HTTP GET over libcurl (the browser's fetch on the web, HttpTransport.h). Transfers run on one
// worker thread, a few at once while the others wait in a queue; each response is handed to the
// main thread and its call-back runs from runMainThreadTasks(), in the order the transfers
// finished. Only http and https addresses are fetched, redirects included, and a redirect from an
// https address goes to https only. A request may limit the size of its answer
// (HttpRequest::setMaxBodyBytes).

#include <chrono>
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpTransport.h"

namespace eng {

class HttpClient {
public:
    static HttpClient& instance();

    HttpClient();
    // Stops the worker; responses not yet delivered are dropped (their call-backs never run).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread. A null request is ignored (logged); one whose address cannot be fetched is
    // answered as failed, like any other failure.
    void send(RefPtr<HttpRequest> request);

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10000};
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{30000};

    // For requests sent from now on. Defaults: 10 s to connect, 30 s in all.
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    void setTotalTimeout(std::chrono::milliseconds timeout) { totalTimeout_ = timeout; }
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }
    std::chrono::milliseconds totalTimeout() const { return totalTimeout_; }

    // How many transfers run at once; requests sent beyond that wait in the order sent. Each one
    // under way holds a socket and libcurl's buffers, so a thousand requests sent together do
    // not open a thousand connections. Ending the client drops the waiting ones unstarted.
    static constexpr int kDefaultMostAtOnce = 4;
    void setMostTransfersAtOnce(int count);
    int mostTransfersAtOnce() const { return mostAtOnce_; }

    // Requests sent whose call-back has not run yet.
    int pendingRequests() const;

    // Waits, at most `limit`, until every transfer sent so far has finished and its response is
    // queued for the main thread (where the next runMainThreadTasks() delivers it). True when none
    // is left under way. Headless runs wait here before each frame, so that a response arrives
    // in the frame after its request whatever the network's speed.
    bool awaitTransfers(std::chrono::milliseconds limit);

    // For tests: as newly made. Transfers under way are abandoned and the requests sent are
    // dropped, their call-backs never run; the timeouts and the most at once are the defaults.
    void reset();

private:
    struct Deliveries;
    struct Transfers;
    std::shared_ptr<Deliveries> deliveries_;
    std::shared_ptr<Transfers> transfers_;
    std::unique_ptr<HttpTransport> worker_;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds totalTimeout_ = kDefaultTotalTimeout;
    int mostAtOnce_ = kDefaultMostAtOnce;
    unsigned long long nextId_ = 1;
};

}  // namespace eng
