#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/net/CurlWorker.h"
#include "engine/net/HttpClient.h"
#include "engine/net/TinyHttpServer.h"
#include "engine/storage/TestSupport.h"
#include "support/BackgroundWork.h"
#include "support/GzipBody.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::RefPtr;
using testing_support::TinyHttpServer;

namespace {

// Runs main-thread tasks, as each answer is handed over, until done() holds.
bool runMainThreadUntil(const std::function<bool()>& done) {
    // Call backs run inside this call, on the test's own thread, so they can write to its local
    // variables without locking.
    return testing_support::stepUntil(done, [] { eng::runMainThreadTasks(); });
}

// Waits, without running them, until the worker has posted n tasks for the main thread.
bool waitForPosted(int n) {
    // The count names no client, so a task left by earlier work could satisfy it too early.
    // Callers therefore empty the queue before sending.
    return testing_support::awaitPostedTasks(n);
}

// What one call back saw. The starting code of -1 is neither a status nor the 0 of a transfer that
// got no status, so an answer that was not delivered stands out.
struct Received {
    bool called = false;
    std::thread::id thread;
    std::string tag;
    bool succeeded = false;
    long code = -1;
    std::string body;
    std::string error;
};

// The call back keeps a reference to `into`, which must stay in place until the call back has run
// or the client has dropped the request.
RefPtr<HttpRequest> makeRequest(const std::string& url, const std::string& tag, Received& into) {
    RefPtr<HttpRequest> request = HttpRequest::create();
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback([&into](HttpResponse& response) {
        into.called = true;
        into.thread = std::this_thread::get_id();
        // The strings are copied out because the response is only lent to the call back; a
        // response without a request gives an empty tag.
        into.tag = response.request ? response.request->getTag() : "";
        into.succeeded = response.succeeded;
        into.code = response.responseCode;
        into.body = response.body;
        into.error = response.errorBuffer;
    });
    return request;
}

// Reports its own destruction through a flag that must outlive it. Tests use it to see when the
// last reference to a request's owner goes.
class Owner : public eng::Ref {
public:
    explicit Owner(bool& destroyed) : destroyed_(destroyed) {}
    ~Owner() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

}  // namespace

TEST(HttpClient, EveryAnswerArrivesOnTheMainThreadWhenItsTasksRun) {
    TinyHttpServer server;
    ASSERT_GT(server.port(), 0);
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testing_support::closedPort()) + "/ok";
    struct Case {
        std::string url;
        bool succeeded;
        long code;
        std::string body;
    };
    // The expected code is that of the final answer: /redirect gives 200 from /ok, not its own
    // 302. Code 0 means no HTTP status came at all, as with the refused port, the other schemes
    // and the empty address. A 404 counts as a failure but keeps its code and body.
    const std::vector<Case> cases = {
        {server.url("/ok"), true, 200, "hello"},
        {server.url("/binary"), true, 200, testing_support::binaryBody()},
        {server.url("/missing"), false, 404, "no such page"},  // the body of an error still comes
        {server.url("/redirect"), true, 200, "hello"},
        {refused, false, 0, ""},
        // Only web addresses are fetched.
        {"file:///etc/hostname", false, 0, ""},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/ok", false, 0, ""},
        {"", false, 0, ""},
    };
    eng::runMainThreadTasks();  // nothing left over from elsewhere
    HttpClient client;
    // Sized once, before sending: the call backs hold references to the elements, and growing the
    // vector later could move them.
    std::vector<Received> received(cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        client.send(makeRequest(cases[i].url, "tag" + std::to_string(i), received[i]));
    // Addresses that cannot be fetched count too. A request stays pending until its answer is
    // handled on this thread, so the worker's speed cannot change this number.
    EXPECT_EQ(client.pendingRequests(), static_cast<int>(cases.size()));

    // Finished transfers wait for the main thread; none is answered on the worker.
    ASSERT_TRUE(waitForPosted(static_cast<int>(cases.size())));
    for (const auto& r : received) EXPECT_FALSE(r.called);
    eng::runMainThreadTasks();

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        const auto& r = received[i];
        ASSERT_TRUE(r.called);
        EXPECT_EQ(r.thread, std::this_thread::get_id());
        EXPECT_EQ(r.tag, "tag" + std::to_string(i));
        EXPECT_EQ(r.succeeded, cases[i].succeeded);
        EXPECT_EQ(r.code, cases[i].code);
        EXPECT_EQ(r.body, cases[i].body);
        // The error text is empty exactly when the request succeeded, so even the 404, which was
        // transferred whole, must carry one.
        EXPECT_EQ(r.error.empty(), cases[i].succeeded) << r.error;
    }
    EXPECT_EQ(client.pendingRequests(), 0);
    eng::AutoreleasePool::instance().drain();
    // The refused file and ftp addresses never reached the server.
    EXPECT_EQ(server.requestsSeen(), 5);  // ok, binary, missing, redirect and its target
}

TEST(HttpClient, AServerThatNeverAnswersTimesOut) {
    TinyHttpServer server;
    HttpClient client;
    client.setConnectTimeout(std::chrono::milliseconds(2000));
    // Shorter than the connect timeout, so with a local server that accepts at once it is the
    // total time that ends /silent. No status line has come by then, hence code 0.
    client.setTotalTimeout(std::chrono::milliseconds(300));
    Received silent;
    Received ok;
    client.send(makeRequest(server.url("/silent"), "silent", silent));
    client.send(makeRequest(server.url("/ok"), "ok", ok));  // not held up by the silent one
    ASSERT_TRUE(runMainThreadUntil([&] { return silent.called && ok.called; }));
    EXPECT_FALSE(silent.succeeded);
    EXPECT_EQ(silent.code, 0);
    EXPECT_NE(silent.error.find("timed out"), std::string::npos) << silent.error;
    EXPECT_TRUE(ok.succeeded);
    eng::AutoreleasePool::instance().drain();
}

TEST(HttpClient, ARequestKeepsItsOwnerAliveUntilItsCallBackHasRun) {
    TinyHttpServer server;
    HttpClient client;
    bool destroyed = false;
    bool ownerAliveInCallBack = false;
    auto* owner = new Owner(destroyed);
    {
        RefPtr<HttpRequest> request = HttpRequest::create();
        request->setUrl(server.url("/ok"));
        // The request takes its own reference to the owner, beside the one that came with `new`.
        request->setOwner(owner);
        request->setResponseCallback([&](HttpResponse&) { ownerAliveInCallBack = !destroyed; });
        client.send(request);
    }
    owner->release();                          // the owner's creator lets go
    eng::AutoreleasePool::instance().drain();  // and so does create()'s pool
    // What keeps the owner alive now is the chain from client to request to owner; the local
    // pointer, the creator's reference and the pool's are gone.
    EXPECT_FALSE(destroyed);
    // Waits for the pending count rather than for the call back, because the owner may go only
    // after the call back has returned.
    ASSERT_TRUE(runMainThreadUntil([&] { return client.pendingRequests() == 0; }));
    EXPECT_TRUE(ownerAliveInCallBack);
    EXPECT_TRUE(destroyed);
}

TEST(HttpClient, AClientGoneBeforeTheAnswerDropsItWithoutCallingBack) {
    TinyHttpServer server;
    bool destroyed = false;
    bool called = false;
    auto* owner = new Owner(destroyed);
    eng::runMainThreadTasks();
    {
        HttpClient client;
        RefPtr<HttpRequest> request = HttpRequest::create();
        request->setUrl(server.url("/silent"));
        request->setOwner(owner);
        request->setResponseCallback([&](HttpResponse&) { called = true; });
        client.send(request);
        owner->release();
        // The client goes while the transfer is under way: the worker stops and is joined.
    }
    eng::AutoreleasePool::instance().drain();
    // Runs whatever the worker may have posted before it stopped; such a task must find its client
    // gone and do nothing.
    eng::runMainThreadTasks();
    EXPECT_FALSE(called);
    EXPECT_TRUE(destroyed);  // nothing kept it any more
}

TEST(HttpClient, ResetDropsTheRequestsSentAndRestoresTheTimeouts) {
    TinyHttpServer server;
    eng::runMainThreadTasks();  // nothing left over from elsewhere
    // The shared client, not a local one, so the timeouts set here would reach later tests if
    // reset() did not restore them.
    HttpClient& client = HttpClient::instance();
    client.setConnectTimeout(std::chrono::milliseconds(1000));
    client.setTotalTimeout(std::chrono::milliseconds(200));
    bool destroyed = false;
    Received silent;
    Received ok;
    auto* owner = new Owner(destroyed);
    {
        RefPtr<HttpRequest> request = makeRequest(server.url("/silent"), "silent", silent);
        request->setOwner(owner);
        client.send(request);
        owner->release();
    }
    client.send(makeRequest(server.url("/ok"), "ok", ok));
    // The reset now meets a finished answer that has not been handed over, while /silent has had
    // none from the server. Both must be dropped.
    ASSERT_TRUE(waitForPosted(1));  // the answer to /ok is on its way to the main thread

    client.reset();
    EXPECT_EQ(client.pendingRequests(), 0);
    EXPECT_EQ(client.connectTimeout(), HttpClient::kDefaultConnectTimeout);
    EXPECT_EQ(client.totalTimeout(), HttpClient::kDefaultTotalTimeout);
    // The pool still holds the request from create(), and through it the owner. Without this drain
    // the next check would fail even after a correct reset.
    eng::AutoreleasePool::instance().drain();
    EXPECT_TRUE(destroyed) << "the dropped request still holds its owner";
    // The task posted for /ok may still be queued after the reset; running it must not reach the
    // call back.
    eng::runMainThreadTasks();
    EXPECT_FALSE(ok.called);
    EXPECT_FALSE(silent.called);

    // Requests sent afterwards are answered as before.
    Received again;
    client.send(makeRequest(server.url("/ok"), "again", again));
    ASSERT_TRUE(runMainThreadUntil([&] { return again.called; }));
    EXPECT_EQ(again.body, "hello");
    EXPECT_FALSE(ok.called);
    client.reset();
    eng::AutoreleasePool::instance().drain();
}

TEST(HttpClient, ANullRequestIsIgnored) {
    testing_support::LogCapture logs;
    HttpClient client;
    client.send(nullptr);
    EXPECT_EQ(client.pendingRequests(), 0);
    // The mistake leaves one log line and no pending entry, which would otherwise wait for an
    // answer that cannot come.
    EXPECT_EQ(logs.count({"HttpClient"}), 1);
}

TEST(HttpClient, AwaitingTransfersLeavesEveryResponseQueuedForTheNextFrame) {
    TinyHttpServer server;
    ASSERT_GT(server.port(), 0);
    eng::runMainThreadTasks();  // nothing left over from elsewhere
    HttpClient client;
    EXPECT_TRUE(client.awaitTransfers(std::chrono::milliseconds(0))) << "nothing sent yet";

    std::vector<Received> received(3);
    client.send(makeRequest(server.url("/ok"), "a", received[0]));
    client.send(makeRequest(server.url("/binary"), "b", received[1]));
    client.send(makeRequest(server.url("/missing"), "c", received[2]));
    // Waits for the transfers alone and runs no main-thread task, so it returns with the answers
    // still queued.
    ASSERT_TRUE(client.awaitTransfers(std::chrono::seconds(10)));
    for (const auto& r : received) EXPECT_FALSE(r.called) << "answers wait for the main thread";
    // One task for each response, the 404 included. The count is exact because the queue was
    // emptied at the start.
    EXPECT_EQ(eng::runMainThreadTasks(), 3);
    for (const auto& r : received) EXPECT_TRUE(r.called) << r.tag;
    EXPECT_EQ(client.pendingRequests(), 0);

    // A server that never answers keeps its transfer under way.
    Received silent;
    client.send(makeRequest(server.url("/silent"), "silent", silent));
    EXPECT_FALSE(client.awaitTransfers(std::chrono::milliseconds(50)));
    // Also drops the call back that refers to `silent`, which is destroyed before the client when
    // the test ends.
    client.reset();
    EXPECT_TRUE(client.awaitTransfers(std::chrono::milliseconds(0))) << "dropped by the reset";
}

// The limit is inclusive and counts decoded bytes: 1000 pass and 1001 fail. The routes differ in
// when the excess can be noticed: from an announced length, while chunks arrive, or during
// decompression.
TEST(HttpClient, AnAnswerPastItsRequestsLimitFailsHoweverItComes) {
    TinyHttpServer server;
    constexpr size_t kLimit = 1000;
    const std::string atLimit(kLimit, 'a');
    server.route("/at-limit", {200, atLimit});
    server.route("/announced", {200, std::string(kLimit + 1, 'b')});
    // Three chunks of 700 bytes with no total announced: the count stands at 700 after the first
    // and passes 1000 within the second.
    server.route("/chunked", testing_support::HttpRoute::chunked(std::string(700, 'c'), 2100));
    server.route("/endless", testing_support::HttpRoute::chunked(std::string(4096, 'd')));
    testing_support::HttpRoute bomb(200, testing_support::gzipOfZeros(64 << 20));
    bomb.extraHeaders = "Content-Encoding: gzip\r\n";
    server.route("/bomb", bomb);
    // Smaller on the wire than the limit, so only the count of decoded bytes can stop it.
    testing_support::HttpRoute quietBomb(200, testing_support::gzipOf(std::string(100000, 'f')));
    quietBomb.extraHeaders = "Content-Encoding: gzip\r\n";
    server.route("/quiet-bomb", quietBomb);
    // Compressed but within the limit once decoded, 900 of 1000 bytes, so compression by itself is
    // no reason to fail.
    testing_support::HttpRoute small(200, testing_support::gzipOf(std::string(900, 'e')));
    small.extraHeaders = "Content-Encoding: gzip\r\n";
    server.route("/gzip-small", small);
    struct Case {
        const char* path;
        bool succeeded;
        std::string body;
    };
    const Case cases[] = {
        {"/at-limit", true, atLimit},
        {"/announced", false, ""},
        {"/chunked", false, ""},
        {"/endless", false, ""},
        {"/bomb", false, ""},        // 64 KB on the wire, 64 MB decoded
        {"/quiet-bomb", false, ""},  // 0.2 KB on the wire, 100 KB decoded
        {"/gzip-small", true, std::string(900, 'e')},
    };
    eng::runMainThreadTasks();
    HttpClient client;
    std::vector<Received> received(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        RefPtr<HttpRequest> request =
            makeRequest(server.url(cases[i].path), cases[i].path, received[i]);
        // The limit belongs to the request, not to the client, which is why the same client can
        // fetch /chunked whole below.
        request->setMaxBodyBytes(kLimit);
        client.send(request);
    }
    // Without a limit the same answer comes whole.
    Received unlimited;
    client.send(makeRequest(server.url("/chunked"), "unlimited", unlimited));
    ASSERT_TRUE(runMainThreadUntil([&] { return client.pendingRequests() == 0; }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(received[i].succeeded, cases[i].succeeded) << received[i].error;
        // A failed case expects an empty body: the bytes received before the limit was passed are
        // not handed over as a partial answer.
        EXPECT_EQ(received[i].body, cases[i].body);
        if (!cases[i].succeeded) {
            EXPECT_EQ(received[i].error, eng::tooLargeError(kLimit));
        }
    }
    EXPECT_TRUE(unlimited.succeeded) << unlimited.error;
    EXPECT_EQ(unlimited.body, std::string(2100, 'c'));
    eng::AutoreleasePool::instance().drain();
}

TEST(HttpClient, ASecureAddressIsNeverRedirectedToAPlainOne) {
    EXPECT_STREQ(eng::redirectProtocolsFor("https://graph.example/1/picture"), "https");
    EXPECT_STREQ(eng::redirectProtocolsFor("HTTPS://graph.example/1/picture"), "https");
    EXPECT_STREQ(eng::redirectProtocolsFor("http://graph.example/1/picture"), "http,https");
}

TEST(HttpClient, OnlyTheMostAtOnceRunAndTheRestWaitTheirTurn) {
    testing_support::LocalHttpServer server;
    // Answers are held until the test releases them, so a started transfer keeps its place and the
    // number running can be observed.
    server.fallback(testing_support::HttpRoute::heldBack(200, "late"));
    eng::runMainThreadTasks();
    HttpClient client;
    client.setMostTransfersAtOnce(2);
    constexpr int kSent = 8;
    std::vector<Received> received(kSent);
    for (int i = 0; i < kSent; ++i)
        client.send(
            makeRequest(server.url("/" + std::to_string(i)), std::to_string(i), received[i]));
    // Each answer let go makes room for one more request, never two.
    for (int seen = 2; seen <= kSent; ++seen) {
        // Starts with 2 requests seen and 2 held. Releasing one lets a third in, so the next round
        // waits for 3 seen and again 2 held, and so on up to 8. If a freed place were not filled,
        // the wait would fail at that number.
        ASSERT_TRUE(runMainThreadUntil([&] {
            return server.requestsSeen() >= seen && server.heldNow() >= 2;
        })) << seen;
        ASSERT_TRUE(server.releaseOne());
    }
    server.releaseAll();
    ASSERT_TRUE(runMainThreadUntil([&] { return client.pendingRequests() == 0; }));
    // Exactly 2 shows both that the cap was not exceeded and that it was used in full.
    EXPECT_EQ(server.mostHeldAtOnce(), 2);
    std::vector<std::string> asked = server.requests();
    // Arrival order is not fixed, so the paths are sorted before comparing. Text order matches
    // number order only for single digits: with more than ten requests "/10" would sort before
    // "/2".
    std::sort(asked.begin(), asked.end());
    ASSERT_EQ(asked.size(), static_cast<size_t>(kSent));
    for (int i = 0; i < kSent; ++i) {
        EXPECT_EQ(asked[i], "/" + std::to_string(i));
        EXPECT_TRUE(received[i].succeeded) << received[i].error;
    }
    eng::AutoreleasePool::instance().drain();
}

TEST(HttpClient, EndingTheClientDropsTheWaitingRequestsUnstarted) {
    auto server = std::make_unique<testing_support::LocalHttpServer>();
    ASSERT_TRUE(server->running());
    // No answer comes, so the first two transfers hold both places and the other 198 requests stay
    // waiting while the client lives.
    server->fallback(testing_support::HttpRoute::silence());
    eng::runMainThreadTasks();
    bool called = false;
    {
        HttpClient client;
        client.setMostTransfersAtOnce(2);
        for (int i = 0; i < 200; ++i) {
            RefPtr<HttpRequest> request = HttpRequest::create();
            request->setUrl(server->url("/" + std::to_string(i)));
            request->setResponseCallback([&](HttpResponse&) { called = true; });
            client.send(request);
        }
        ASSERT_TRUE(runMainThreadUntil([&] { return server->requestsSeen() == 2; }));
    }
    // The client is gone, so no later request can come: the waiting ones were never started.
    EXPECT_EQ(server->requestsSeen(), 2);
    // Stops the server before the last tasks run, so a call back set off by its closing
    // connections would show in `called` as well.
    server.reset();
    eng::runMainThreadTasks();
    eng::AutoreleasePool::instance().drain();
    EXPECT_FALSE(called);
}
