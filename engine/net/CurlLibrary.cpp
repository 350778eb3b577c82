#include "engine/net/CurlLibrary.h"

#include <map>
#include <memory>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"

namespace eng {

bool loadCurlApi(const char* library, CurlApi& api, std::string& problem) {
    // Kept open for the rest of the run: the worker's transfers and curl's own threads use it.
    return loadFunctionTable(
        library, api, problem, [](void* handle, CurlApi& found, std::string& why) {
            return findFunction(handle, "curl_global_init", found.global_init, why) &&
                   findFunction(handle, "curl_easy_strerror", found.easy_strerror, why) &&
                   findFunction(handle, "curl_easy_init", found.easy_init, why) &&
                   findFunction(handle, "curl_easy_setopt", found.easy_setopt, why) &&
                   findFunction(handle, "curl_easy_getinfo", found.easy_getinfo, why) &&
                   findFunction(handle, "curl_easy_cleanup", found.easy_cleanup, why) &&
                   findFunction(handle, "curl_multi_init", found.multi_init, why) &&
                   findFunction(handle, "curl_multi_add_handle", found.multi_add_handle, why) &&
                   findFunction(handle, "curl_multi_remove_handle", found.multi_remove_handle,
                                why) &&
                   findFunction(handle, "curl_multi_perform", found.multi_perform, why) &&
                   findFunction(handle, "curl_multi_info_read", found.multi_info_read, why) &&
                   findFunction(handle, "curl_multi_poll", found.multi_poll, why) &&
                   findFunction(handle, "curl_multi_wakeup", found.multi_wakeup, why) &&
                   findFunction(handle, "curl_multi_cleanup", found.multi_cleanup, why);
        });
}

const CurlApi* curlApi(const char* library) {
    // One entry per name asked for, null when it could not be had; never removed, and never
    // destroyed: the HTTP client, made before the first table, is destroyed after it at exit and
    // its worker still calls into the table then.
    static std::mutex& mutex = *new std::mutex;
    static auto& opened = *new std::map<std::string, std::unique_ptr<CurlApi>>;
    std::lock_guard<std::mutex> lock(mutex);
    auto known = opened.find(library);
    if (known != opened.end()) return known->second.get();

    auto api = std::make_unique<CurlApi>();
    std::string problem;
    if (!loadCurlApi(library, *api, problem)) {
        log("HttpClient: cannot load libcurl (%s); every request will fail", problem.c_str());
        api.reset();
    } else if (CURLcode code = api->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        // curl_global_init is not thread-safe in every libcurl: it runs here, once, under the lock.
        log("HttpClient: curl_global_init: %s", api->easy_strerror(code));
    }
    return opened.emplace(library, std::move(api)).first->second.get();
}

}  // namespace eng
