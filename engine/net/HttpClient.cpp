#include "engine/net/HttpClient.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "engine/base/EngineContext.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/net/CurlWorker.h"

namespace eng {

// The requests waiting for their response. Main thread only; the worker reaches it through the
// main-thread queue, holding it weakly, so a response arriving after the client is gone is
// simply dropped.
struct HttpClient::Deliveries {
    std::map<unsigned long long, RefPtr<HttpRequest>> waiting;

    void deliver(HttpResult& result) {
        auto found = waiting.find(result.id);
        if (found == waiting.end()) return;
        RefPtr<HttpRequest> request = std::move(found->second);
        waiting.erase(found);

        HttpResponse response;
        response.request = request;
        response.succeeded = result.succeeded;
        response.responseCode = result.responseCode;
        response.body = std::move(result.body);
        response.errorBuffer = std::move(result.error);
        if (const auto& callback = request->getResponseCallback()) callback(response);
        request->releaseOwner();
    }
};

// Transfers handed to the worker whose result is not yet queued for the main thread. The worker
// counts them down after posting, so a waiter that sees none left finds every response queued.
struct HttpClient::Transfers {
    std::mutex mutex;
    std::condition_variable finished;
    int underWay = 0;

    void started() {
        std::lock_guard<std::mutex> lock(mutex);
        ++underWay;
    }
    void done() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            --underWay;
        }
        finished.notify_all();
    }
};

HttpClient& HttpClient::instance() {
    return EngineContext::current().service<HttpClient>(
        EngineService::HttpClient, [] { return new HttpClient; },
        [](HttpClient& client) { client.reset(); }, [](HttpClient* client) { delete client; });
}

HttpClient::HttpClient()
    : deliveries_(std::make_shared<Deliveries>()), transfers_(std::make_shared<Transfers>()) {
    // Touch the main-thread queue so that it is built before this client and therefore outlives
    // it at exit: the worker may still post a response until the client's destructor joins it.
    pendingMainThreadTasks();
}

HttpClient::~HttpClient() {
    worker_.reset();  // joins the thread first: nothing is posted after this
}

void HttpClient::reset() {
    worker_.reset();  // joins: nothing more is posted
    // Responses already posted hold the old deliveries weakly and find them gone.
    deliveries_ = std::make_shared<Deliveries>();
    transfers_ = std::make_shared<Transfers>();
    connectTimeout_ = kDefaultConnectTimeout;
    totalTimeout_ = kDefaultTotalTimeout;
    mostAtOnce_ = kDefaultMostAtOnce;
    nextId_ = 1;
}

void HttpClient::setMostTransfersAtOnce(int count) {
    mostAtOnce_ = std::max(1, count);
    if (worker_) worker_->setMostAtOnce(mostAtOnce_);
}

int HttpClient::pendingRequests() const {
    return static_cast<int>(deliveries_->waiting.size());
}

void HttpClient::send(RefPtr<HttpRequest> request) {
    if (!request) {
        log("HttpClient: send without a request");
        return;
    }
    if (!worker_) {
        std::weak_ptr<Deliveries> deliveries = deliveries_;
        std::shared_ptr<Transfers> transfers = transfers_;
        worker_ = std::make_unique<HttpTransport>([deliveries, transfers](HttpResult&& result) {
            auto shared = std::make_shared<HttpResult>(std::move(result));
            postToMainThread([deliveries, shared] {
                if (auto alive = deliveries.lock()) alive->deliver(*shared);
            });
            transfers->done();
        });
        worker_->setMostAtOnce(mostAtOnce_);
    }
    HttpJob job;
    job.id = nextId_++;
    job.url = request->getUrl();
    job.connectTimeout = connectTimeout_;
    job.totalTimeout = totalTimeout_;
    job.maxBodyBytes = request->getMaxBodyBytes();
    deliveries_->waiting.emplace(job.id, std::move(request));
    transfers_->started();
    worker_->add(std::move(job));
}

bool HttpClient::awaitTransfers(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(transfers_->mutex);
    return transfers_->finished.wait_for(lock, limit, [this] { return transfers_->underWay == 0; });
}

}  // namespace eng
