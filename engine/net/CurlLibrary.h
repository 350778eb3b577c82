#pragma once
// libcurl, opened the first time a transfer is made rather than when the program starts: the
// library and the thirty-odd it pulls in (TLS, HTTP/2, LDAP, Kerberos, IDN) cost every launch
// their loading and relocation, though only the social profile pictures use them. The few
// functions the worker calls are looked up once into a table; a library that is missing, or
// lacks one of them, leaves no table, one log line says why, and every transfer then fails as a
// network failure would.

#include <curl/curl.h>

#include <string>

#include "engine/platform/OpenedLibraries.h"

namespace eng {

// The name the dynamic loader is asked for, this platform's (engine/platform/OpenedLibraries.h).
inline constexpr const char* kCurlLibraryName = kOpenedLibraries.curl;

struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

// Opens `library` and fills `api` with its functions. False, with the reason in `problem` (the
// loader's message, or the first function not found), when it cannot; nothing is logged here.
bool loadCurlApi(const char* library, CurlApi& api, std::string& problem);

// The table of kCurlLibraryName, opened and curl_global_init'ed on the first call (thread-safe,
// once for the whole run); null, after one log line, when it cannot be had. Later calls with
// another name open that one on its own (tests), each once.
const CurlApi* curlApi(const char* library = kCurlLibraryName);

}  // namespace eng
