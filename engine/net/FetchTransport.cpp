/*
 * Runs HTTP jobs through the browser's fetch, a limited number at a time. A job waits in a queue
 * until a place is free, then gets a ticket and goes to the page's script, which later answers
 * with that ticket. The answer is matched to its transport, turned into a result and reported, and
 * the freed place goes to the next waiting job. Nothing here locks, so calls and answers must
 * share one thread.
 */
#include "engine/net/FetchTransport.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/Log.h"

// The browser half, FetchTransport.js.
extern "C" {
void brisel_fetch_start(int ticket, const char* url, int connectMs, int totalMs, double maxBytes);
void brisel_fetch_abort(int ticket);
EMSCRIPTEN_KEEPALIVE void brisel_fetch_finished(int ticket, int status, int kind, const char* body,
                                                int bodyBytes, const char* error);
}

namespace eng {

namespace {
enum Ending { kOk = 0, kFailed = 1, kTooLarge = 2 };

// Which transport a ticket belongs to: the browser answers by ticket, possibly after the
// transport that started it has gone (then the answer is dropped).
std::map<int, FetchTransport*>& ticketOwners() {
    static std::map<int, FetchTransport*> owners;
    return owners;
}
// Shared by all transports, so a ticket names one transfer even where two transports use the same
// job id.
int nextTicket = 1;

int milliseconds(std::chrono::milliseconds value) {
    // Keeps the value positive and within an int: 0 becomes 1, and two days (172800000) become one
    // (86400000).
    return static_cast<int>(std::clamp<long long>(value.count(), 1, 24LL * 3600 * 1000));
}
}  // namespace

FetchTransport::FetchTransport(Finished finished) : finished_(std::move(finished)) {}

FetchTransport::~FetchTransport() {
    for (const auto& [ticket, id] : underWay_) {
        // The owner goes first, so an answer set off by the abort finds nobody and is dropped.
        ticketOwners().erase(ticket);
        brisel_fetch_abort(ticket);
    }
}

void FetchTransport::setMostAtOnce(int count) {
    mostAtOnce_ = std::max(1, count);
    startWaiting();
}

void FetchTransport::add(HttpJob job) {
    if (!isFetchableAddress(job.url)) {
        HttpResult refused;
        refused.id = job.id;
        refused.error = "only http and https addresses are fetched";
        finished_(std::move(refused));
        return;
    }
    waiting_.push_back(std::move(job));
    startWaiting();
}

void FetchTransport::startWaiting() {
    while (!waiting_.empty() && static_cast<int>(underWay_.size()) < mostAtOnce_) {
        HttpJob job = std::move(waiting_.front());
        waiting_.pop_front();
        const int ticket = nextTicket++;
        // Recorded before the start, so that even an immediate answer finds its ticket.
        underWay_.emplace(ticket, job.id);
        ticketOwners().emplace(ticket, this);
        limits_.emplace(ticket, job.maxBodyBytes);
        brisel_fetch_start(ticket, job.url.c_str(), milliseconds(job.connectTimeout),
                           milliseconds(job.totalTimeout), static_cast<double>(job.maxBodyBytes));
    }
}

// Clears the ticket before reporting, so a callback that calls add() already finds the place free.
// The callback must not destroy this transport, as startWaiting() still runs on it.
void FetchTransport::finish(int ticket, HttpResult&& result) {
    underWay_.erase(ticket);
    limits_.erase(ticket);
    finished_(std::move(result));
    startWaiting();
}

void FetchTransport::finishedFromBrowser(int ticket, int status, int kind, const char* body,
                                         int bodyBytes, const char* error) {
    auto owner = ticketOwners().find(ticket);
    if (owner == ticketOwners().end()) return;
    FetchTransport* transport = owner->second;
    ticketOwners().erase(owner);
    auto job = transport->underWay_.find(ticket);
    if (job == transport->underWay_.end()) return;
    HttpResult result;
    result.id = job->second;
    result.responseCode = status;
    if (kind == kTooLarge) {
        result.error = tooLargeError(transport->limits_[ticket]);
    } else if (kind != kOk) {
        result.error = error && *error ? error : "the transfer failed";
    } else if (status < 200 || status >= 300) {
        result.error = "HTTP status " + std::to_string(status);
    } else {
        result.succeeded = true;
        // Copied by length, so zero bytes survive; an empty body is still a success.
        if (body && bodyBytes > 0) result.body.assign(body, static_cast<size_t>(bodyBytes));
    }
    transport->finish(ticket, std::move(result));
}

}  // namespace eng

void brisel_fetch_finished(int ticket, int status, int kind, const char* body, int bodyBytes,
                           const char* error) {
    eng::FetchTransport::finishedFromBrowser(ticket, status, kind, body, bodyBytes, error);
}
