#include "engine/net/CurlWorker.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/net/CurlLibrary.h"

namespace eng {

namespace {

struct Transfer {
    unsigned long long id = 0;
    CURL* easy = nullptr;
    std::string body;
    size_t maxBodyBytes = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// libcurl hands over the body as it is decoded (gzip, deflate, ...), a piece at a time, so a
// limit counted here bounds the memory an answer takes whatever its encoding or framing.
size_t collect(char* data, size_t size, size_t count, void* userData) {
    auto& transfer = *static_cast<Transfer*>(userData);
    const size_t bytes = size * count;
    if (transfer.maxBodyBytes > 0 && bytes > transfer.maxBodyBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0;  // fewer bytes taken than given: libcurl stops the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

bool configure(const CurlApi& curl, Transfer& transfer, const HttpJob& job) {
    CURL* easy = transfer.easy;
    auto setopt = curl.easy_setopt;
    bool ok = setopt(easy, CURLOPT_URL, job.url.c_str()) == CURLE_OK;
    // Only web addresses: a file:, ftp: or other address (also through a redirect) is refused.
    ok = ok && setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(job.url)) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                      static_cast<long>(job.connectTimeout.count())) == CURLE_OK;
    ok = ok &&
         setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(job.totalTimeout.count())) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
    if (job.maxBodyBytes > 0) {
        // An announced length past the limit fails before any of the body comes.
        ok = ok && setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                          static_cast<curl_off_t>(job.maxBodyBytes)) == CURLE_OK;
    }
    ok = ok && setopt(easy, CURLOPT_USERAGENT, "BriselPuzzle") == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_WRITEFUNCTION, collect) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_ERRORBUFFER, transfer.error) == CURLE_OK;
    ok = ok && setopt(easy, CURLOPT_PRIVATE, &transfer) == CURLE_OK;
    return ok;
}

HttpResult resultOf(const CurlApi& curl, Transfer& transfer, CURLcode code) {
    HttpResult result;
    result.id = transfer.id;
    curl.easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    result.body = std::move(transfer.body);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = tooLargeError(transfer.maxBodyBytes);
        result.body.clear();  // a part is no answer
    } else if (code != CURLE_OK) {
        result.error = transfer.error[0] ? transfer.error : curl.easy_strerror(code);
    } else if (result.responseCode < 200 || result.responseCode >= 300) {
        result.error = "HTTP status " + std::to_string(result.responseCode);
    } else {
        result.succeeded = true;
    }
    return result;
}

}  // namespace

CurlWorker::CurlWorker(Finished finished, const char* library)
    : finished_(std::move(finished)), curl_(curlApi(library ? library : kCurlLibraryName)) {
    if (!curl_) return;  // curlApi said why
    multi_ = curl_->multi_init();
    if (multi_) {
        // Started last, because run() reads curl_ and multi_ without a lock.
        thread_ = std::thread([this] { run(); });
    } else {
        log("HttpClient: cannot set up libcurl; requests will fail");
    }
}

// The order matters: the flag is set before the wakeup so that the woken thread sees it, and the
// multi handle is freed after the join because run() uses it to its end.
CurlWorker::~CurlWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (multi_) curl_->multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWorker::add(HttpJob job) {
    if (!multi_) {
        HttpResult failed;
        failed.id = job.id;
        failed.error = "libcurl is not available";
        // Here the callback runs on the caller's thread, before add() returns; otherwise it runs
        // on the worker thread.
        finished_(std::move(failed));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a new
    // job does not wait out the 1000 ms.
    curl_->multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlWorker::setMostAtOnce(int count) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mostAtOnce_ = std::max(1, count);
    }
    if (multi_) curl_->multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlWorker::run() {
    const CurlApi& curl = *curl_;
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    for (;;) {
        std::vector<HttpJob> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            // Only as many at once as allowed: the rest wait, costing a queued address each
            // instead of a connection, a socket and libcurl's buffers.
            const size_t free =
                static_cast<size_t>(std::max(0, mostAtOnce_ - static_cast<int>(transfers.size())));
            const size_t taken = std::min(free, queue_.size());
            jobs.assign(std::make_move_iterator(queue_.begin()),
                        std::make_move_iterator(queue_.begin() + static_cast<long>(taken)));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(taken));
        }
        // A transfer that ended (or never started) frees its place for the next one in the queue
        // at once, not after the next wait.
        bool placeFreed = false;
        for (auto& job : jobs) {
            auto transfer = std::make_unique<Transfer>();
            transfer->id = job.id;
            transfer->maxBodyBytes = job.maxBodyBytes;
            transfer->easy = curl.easy_init();
            if (!transfer->easy || !configure(curl, *transfer, job) ||
                curl.multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                HttpResult failed;
                failed.id = job.id;
                failed.error = "cannot start the transfer";
                if (transfer->easy) curl.easy_cleanup(transfer->easy);
                finished_(std::move(failed));
                placeFreed = true;
                continue;
            }
            CURL* easy = transfer->easy;
            transfers.emplace(easy, std::move(transfer));
        }

        int running = 0;
        curl.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto found = transfers.find(easy);
            curl.multi_remove_handle(multi, easy);
            if (found != transfers.end()) {
                HttpResult result = resultOf(curl, *found->second, code);
                curl.easy_cleanup(easy);
                transfers.erase(found);
                finished_(std::move(result));
                placeFreed = true;
            } else {
                curl.easy_cleanup(easy);
            }
        }
        if (placeFreed) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!queue_.empty()) continue;
        }
        // Sleeps until a socket is ready, a timeout is due or add()/the destructor wakes it.
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, transfer] : transfers) {
        curl.multi_remove_handle(multi, easy);
        curl.easy_cleanup(easy);
    }
}

}  // namespace eng
