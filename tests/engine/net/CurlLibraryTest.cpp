#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/CurlWorker.h"

namespace {

// Collects the log lines written while it lives.
struct LogLines {
    std::vector<std::string> lines;
    eng::LogSink previous;
    LogLines() {
        previous = eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { eng::setLogSink(previous); }
};

TEST(CurlLibrary, TheInstalledLibraryYieldsEveryFunction) {
    eng::CurlApi api;
    std::string problem;
    ASSERT_TRUE(eng::loadCurlApi(eng::kCurlLibraryName, api, problem)) << problem;
    const void* functions[] = {
        reinterpret_cast<const void*>(api.global_init),
        reinterpret_cast<const void*>(api.easy_strerror),
        reinterpret_cast<const void*>(api.easy_init),
        reinterpret_cast<const void*>(api.easy_setopt),
        reinterpret_cast<const void*>(api.easy_getinfo),
        reinterpret_cast<const void*>(api.easy_cleanup),
        reinterpret_cast<const void*>(api.multi_init),
        reinterpret_cast<const void*>(api.multi_add_handle),
        reinterpret_cast<const void*>(api.multi_remove_handle),
        reinterpret_cast<const void*>(api.multi_perform),
        reinterpret_cast<const void*>(api.multi_info_read),
        reinterpret_cast<const void*>(api.multi_poll),
        reinterpret_cast<const void*>(api.multi_wakeup),
        reinterpret_cast<const void*>(api.multi_cleanup),
    };
    for (const void* function : functions) EXPECT_NE(function, nullptr);
    EXPECT_STREQ(api.easy_strerror(CURLE_OK), "No error");
}

// A library that cannot be opened, and one that opens but is not libcurl: no table, and the
// reason names what was wrong.
TEST(CurlLibrary, AMissingLibraryOrFunctionLeavesNoTable) {
    struct Case {
        const char* library;
        const char* reason;
    };
    for (const Case& c : {Case{"libbrisel-absent.so.0", "libbrisel-absent.so.0"},
                          Case{"libm.so.6", "libm.so.6: no function curl_global_init"}}) {
        SCOPED_TRACE(c.library);
        eng::CurlApi api;
        std::string problem;
        EXPECT_FALSE(eng::loadCurlApi(c.library, api, problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(api.easy_init, nullptr);
    }
}

// Without libcurl the game goes on: one log line for the whole run, and each job comes back at
// once as a failed transfer.
TEST(CurlLibrary, WithoutTheLibraryEveryTransferFailsAndTheRunGoesOn) {
    LogLines log;
    // Each name is opened once per process: a name of its own for each time this case runs.
    static int round = 0;
    const std::string name = "libbrisel-curl-absent-" + std::to_string(++round) + ".so.4";
    const char* absent = name.c_str();
    std::vector<eng::HttpResult> results;
    {
        eng::CurlWorker first([&](eng::HttpResult&& r) { results.push_back(std::move(r)); },
                              absent);
        eng::CurlWorker second([&](eng::HttpResult&& r) { results.push_back(std::move(r)); },
                               absent);
        for (unsigned long long id : {7ull, 8ull}) {
            eng::HttpJob job;
            job.id = id;
            job.url = "http://127.0.0.1:9/picture";
            (id == 7 ? first : second).add(job);
        }
    }
    ASSERT_EQ(results.size(), 2u);
    for (const auto& result : results) {
        EXPECT_FALSE(result.succeeded);
        EXPECT_FALSE(result.error.empty());
    }
    EXPECT_EQ(results[0].id, 7u);
    EXPECT_EQ(results[1].id, 8u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot load libcurl"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(absent), std::string::npos) << log.lines[0];
}

}  // namespace
