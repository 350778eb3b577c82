/*
 * Address rules and an error text for HTTP transfers, the address checks resting on one
 * lower-cased scheme.
 */
#include "engine/net/HttpJob.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {
std::string schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    // tolower() is undefined for negative values, hence the unsigned char.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}
}  // namespace

const char* redirectProtocolsFor(const std::string& url) {
    return schemeOf(url) == "https" ? "https" : "http,https";
}

std::string tooLargeError(size_t maxBodyBytes) {
    return "the answer is larger than the " + std::to_string(maxBodyBytes) + " bytes allowed";
}

bool isFetchableAddress(const std::string& url) {
    const std::string scheme = schemeOf(url);
    return (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3 &&
           url.compare(scheme.size(), 3, "://") == 0;
}

}  // namespace eng
