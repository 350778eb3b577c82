#pragma once
// A transfer as the HTTP client's backends see it (libcurl's worker natively, the browser's fetch
// on the web): plain values in, plain values out, and the rules both keep the same way.

#include <chrono>
#include <cstddef>
#include <string>

namespace eng {

struct HttpJob {
    unsigned long long id = 0;
    std::string url;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds totalTimeout{0};
    size_t maxBodyBytes = 0;  // 0: no limit
};

// The protocols a redirect of `url` may lead to: a secure address is never led to a plain one.
const char* redirectProtocolsFor(const std::string& url);

// The error text of an answer past its request's limit.
std::string tooLargeError(size_t maxBodyBytes);

struct HttpResult {
    unsigned long long id = 0;
    bool succeeded = false;
    long responseCode = 0;
    std::string body;
    std::string error;
};

// True for an http or https address (any letter case), the only kinds fetched.
bool isFetchableAddress(const std::string& url);

}  // namespace eng
