#include "engine/net/CurlWorker.h"

#include <curl/curl.h>

#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace eng {

namespace {

struct Transfer {
    unsigned long long id = 0;
    CURL* easy = nullptr;
    std::string body;
    char error[CURL_ERROR_SIZE] = {};
};

size_t collect(char* data, size_t size, size_t count, void* userData) {
    static_cast<Transfer*>(userData)->body.append(data, size * count);
    return size * count;
}

// curl_global_init is not thread-safe in every libcurl; run it once, before the first worker.
void initCurlOnce() {
    static const bool done = [] {
        CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) log("HttpClient: curl_global_init: %s", curl_easy_strerror(code));
        return true;
    }();
    (void)done;
}

bool configure(Transfer& transfer, const HttpJob& job) {
    CURL* easy = transfer.easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str()) == CURLE_OK;
    // Only web addresses: a file:, ftp: or other address (also through a redirect) is refused.
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                static_cast<long>(job.connectTimeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                                static_cast<long>(job.totalTimeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, "BriselPuzzle") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer) == CURLE_OK;
    return ok;
}

HttpResult resultOf(Transfer& transfer, CURLcode code) {
    HttpResult result;
    result.id = transfer.id;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    result.body = std::move(transfer.body);
    if (code != CURLE_OK) {
        result.error = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
    } else if (result.responseCode < 200 || result.responseCode >= 300) {
        result.error = "HTTP status " + std::to_string(result.responseCode);
    } else {
        result.succeeded = true;
    }
    return result;
}

}  // namespace

CurlWorker::CurlWorker(Finished finished) : finished_(std::move(finished)) {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (multi_) {
        thread_ = std::thread([this] { run(); });
    } else {
        log("HttpClient: cannot set up libcurl; requests will fail");
    }
}

CurlWorker::~CurlWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWorker::add(HttpJob job) {
    if (!multi_) {
        HttpResult failed;
        failed.id = job.id;
        failed.error = "libcurl is not available";
        finished_(std::move(failed));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlWorker::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    for (;;) {
        std::vector<HttpJob> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            jobs.swap(queue_);
        }
        for (auto& job : jobs) {
            auto transfer = std::make_unique<Transfer>();
            transfer->id = job.id;
            transfer->easy = curl_easy_init();
            if (!transfer->easy || !configure(*transfer, job) ||
                curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                HttpResult failed;
                failed.id = job.id;
                failed.error = "cannot start the transfer";
                if (transfer->easy) curl_easy_cleanup(transfer->easy);
                finished_(std::move(failed));
                continue;
            }
            CURL* easy = transfer->easy;
            transfers.emplace(easy, std::move(transfer));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto found = transfers.find(easy);
            curl_multi_remove_handle(multi, easy);
            if (found != transfers.end()) {
                HttpResult result = resultOf(*found->second, code);
                curl_easy_cleanup(easy);
                transfers.erase(found);
                finished_(std::move(result));
            } else {
                curl_easy_cleanup(easy);
            }
        }
        // Sleeps until a socket is ready, a timeout is due or add()/the destructor wakes it.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, transfer] : transfers) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

}  // namespace eng
