// The HTTP client over the browser's fetch (the web build's backend), against the local server
// of http_node_test.js, under node: each case's answer as the client hands it to its call-back.
// The program waits by frames of the main loop until every call-back has run (the harness
// ends a run that hangs); exit status 0 when every case held.

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/net/HttpClient.h"

namespace {

struct Case {
    const char* path;  // after the server's address; a full address when it has a scheme
    size_t maxBodyBytes;
    bool succeeds;
    long status;
    const char* body;   // expected when it succeeds
    const char* error;  // a piece of the error text when it fails
};

const Case kCases[] = {
    {"/ok", 0, true, 200, "hello, picture", ""},
    {"/ok", 14, true, 200, "hello, picture", ""},  // exactly at the limit
    {"/missing", 0, false, 404, "", "HTTP status 404"},
    {"/redirect", 0, true, 200, "hello, picture", ""},
    {"/announced-big", 1000, false, 200, "", "larger than the 1000 bytes"},
    {"/streamed-big", 1000, false, 200, "", "larger than the 1000 bytes"},
    {"/stalled", 0, false, 0, "", "took longer than"},
    {"file:///etc/passwd", 0, false, 0, "", "only http and https"},
    {"ftp://127.0.0.1/ok", 0, false, 0, "", "only http and https"},
};
constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

std::string base;
int answered = 0;
int failures = 0;
int frames = 0;

void fail(int index, const std::string& why) {
    std::fprintf(stderr, "FAILED case %d (%s): %s\n", index, kCases[index].path, why.c_str());
    ++failures;
}

void checkAnswer(int index, eng::HttpResponse& r) {
    const Case& c = kCases[index];
    if (r.succeeded != c.succeeds) fail(index, "succeeded is " + std::to_string(r.succeeded));
    if (r.responseCode != c.status) fail(index, "status " + std::to_string(r.responseCode));
    if (c.succeeds && r.body != c.body) fail(index, "body '" + r.body + "'");
    if (!c.succeeds && r.errorBuffer.find(c.error) == std::string::npos)
        fail(index, "error '" + r.errorBuffer + "'");
    ++answered;
}

void frame() {
    eng::runMainThreadTasks();
    eng::AutoreleasePool::instance().drain();
    ++frames;
    if (answered < kCaseCount) return;
    if (eng::HttpClient::instance().pendingRequests() != 0) fail(0, "requests left pending");
    std::printf("%d cases, %d failed, after %d frames\n", kCaseCount, failures, frames);
    emscripten_force_exit(failures == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: http_node_test BASE_URL\n");
        return 2;
    }
    base = argv[1];
    auto& client = eng::HttpClient::instance();
    // The stalled case ends by the total time-out; the others answer at once.
    client.setTotalTimeout(std::chrono::milliseconds(400));
    client.setMostTransfersAtOnce(2);
    for (int i = 0; i < kCaseCount; ++i) {
        const Case& c = kCases[i];
        eng::HttpRequest* request = eng::HttpRequest::create();
        const std::string path = c.path;
        request->setUrl(path.find("://") == std::string::npos ? base + path : path);
        request->setMaxBodyBytes(c.maxBodyBytes);
        request->setResponseCallback([i](eng::HttpResponse& r) { checkAnswer(i, r); });
        client.send(request);
    }
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
