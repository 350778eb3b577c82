#include "engine/net/HttpClient.h"

#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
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

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : deliveries_(std::make_shared<Deliveries>()) {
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
    connectTimeout_ = kDefaultConnectTimeout;
    totalTimeout_ = kDefaultTotalTimeout;
    nextId_ = 1;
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
        worker_ = std::make_unique<CurlWorker>([deliveries](HttpResult&& result) {
            auto shared = std::make_shared<HttpResult>(std::move(result));
            postToMainThread([deliveries, shared] {
                if (auto alive = deliveries.lock()) alive->deliver(*shared);
            });
        });
    }
    HttpJob job;
    job.id = nextId_++;
    job.url = request->getUrl();
    job.connectTimeout = connectTimeout_;
    job.totalTimeout = totalTimeout_;
    deliveries_->waiting.emplace(job.id, std::move(request));
    worker_->add(std::move(job));
}

}  // namespace eng
