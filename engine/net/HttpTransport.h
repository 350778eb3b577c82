#pragma once
// The backend the HTTP client hands its transfers to: libcurl's worker thread natively, the
// browser's fetch on the web. Both take HttpJob values, keep at most so many transfers under
// way, and report each HttpResult through the function they were made with.

#if defined(__EMSCRIPTEN__)
#include "engine/net/FetchTransport.h"
namespace eng {
using HttpTransport = FetchTransport;
}
#else
#include "engine/net/CurlWorker.h"
namespace eng {
using HttpTransport = CurlWorker;
}
#endif
