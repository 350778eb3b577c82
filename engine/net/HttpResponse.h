#pragma once
// What a request gave: delivered to its call-back on the main thread.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"

namespace eng {

struct HttpResponse {
    RefPtr<HttpRequest> request;
    // The transfer completed with a 2xx status (after following redirects).
    bool succeeded = false;
    // The HTTP status, 0 when no answer came (refused, timed out, bad address).
    long responseCode = 0;
    std::string body;         // the bytes received, also for error statuses
    std::string errorBuffer;  // why it did not succeed; empty when it did
};

}  // namespace eng
