// The social flow end to end: the desktop program plays a logged-in plug-in from a fixture
// folder, the main menu hears the login and asks for friends, profile and score, and the
// pictures come from a local HTTP server into the data folder, once across runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"
#include "support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using scenario::ProgramRunner;
using scenario::RunResult;
using testing_support::HttpRoute;
using testing_support::LocalHttpServer;

constexpr const char* kPlugin = "org/Plugin/Facebook/FacebookPlugin";

std::string pictureOf(int id) {
    std::string bytes(2000 + id % 7, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13 + id) % 256);
    bytes.replace(0, 4, "\xFF\xD8\xFF\xE0");  // a JPEG file's start
    return bytes;
}

std::string picturePath(int id) {
    return "/" + std::to_string(id) + "/picture?type=square";
}

// The calls into the plug-in as "method [args]".
std::vector<std::string> pluginCalls(const RunResult& r) {
    std::vector<std::string> calls;
    for (const auto& e : r.traceEvents("platform")) {
        if (e.value("class", "") == kPlugin)
            calls.push_back(e.value("method", "") + " " + e["args"].dump());
    }
    return calls;
}

class SocialScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.running());
        for (int id : {1001, 1002, 2001}) server_.route(picturePath(id), {200, pictureOf(id), {}});
        fs::create_directories(runner_.pathFor("fixture"));
        runner_.writeFile("fixture/8.json",
                          R"({"data":[{"id":"1001","name":"Ann"},{"id":"1002","name":"Ben"}],)"
                          R"("paging":{"next":"https://graph.example/me/friends?access_token=)"
                          R"(SeCrEt123&after=x"}})");
        runner_.writeFile("fixture/7.json", R"({"id":"2001","name":"Me"})");
        runner_.writeFile("fixture/11.json",
                          R"({"data":[{"score":4000,"user":{"id":"2001","name":"Me"}}]})");
    }

    RunResult play(int frames = 12) {
        return runner_.run({.frames = frames,
                            .args = {"--social-fixture", runner_.pathFor("fixture"),
                                     "--social-endpoint", server_.base()}});
    }
    std::string stored(int id) const {
        return scenario::readWholeFile(runner_.dataDir() + "/" + std::to_string(id) + ".jpg");
    }

    LocalHttpServer server_;
    ProgramRunner runner_;
};

TEST_F(SocialScenario, ALoginFetchesFriendsProfileScoreAndPictures) {
    RunResult r = play();
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.dump["scene"], "menu");
    EXPECT_TRUE(r.logged("FacebookMgr::OnGetResponse 0 [NULL]"));
    // The menu asks in this order, with the codes the answers come back with.
    EXPECT_EQ(pluginCalls(r), (std::vector<std::string>{
                                  R"(requestFriendInfo [8,"/me/friends","user_friends"])",
                                  R"(requestMyInfo [7,"/me/",""])",
                                  R"(requestMyScore [11,"/me/scores",""])",
                              }));
    for (int id : {1001, 1002, 2001}) EXPECT_TRUE(stored(id) == pictureOf(id)) << id;
    std::vector<std::string> asked = server_.requests();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked,
              (std::vector<std::string>{picturePath(1001), picturePath(1002), picturePath(2001)}));
    // The network's score above the classic best is the new best, reported.
    EXPECT_EQ(r.dump["best"]["classic"], 4000);
    EXPECT_FALSE(r.platformCalls("reportScore").empty());
    EXPECT_TRUE(r.logged("FacebookMgr::ProcessJsonResponse DataCount: 2"));
    EXPECT_TRUE(r.logged("access_token=[redacted]&after=x"));
    EXPECT_EQ(r.err.find("SeCrEt123"), std::string::npos) << "the token reached the log";

    // The next launch logs in again; the pictures are there, so none is fetched.
    RunResult again = play();
    ASSERT_TRUE(again.ok()) << again.describe();
    EXPECT_EQ(pluginCalls(again).size(), 3u);
    EXPECT_EQ(server_.requests().size(), 3u);
    EXPECT_TRUE(again.logged("FacebookMgr::DownloadImage try file: [1001.jpg]"));
    EXPECT_FALSE(again.logged("FacebookMgr::DownloadImage download file"));
}

TEST_F(SocialScenario, WithoutAFixtureNoLoginIsReportedAndNothingIsAsked) {
    RunResult r = runner_.run({.frames = 12, .args = {"--social-endpoint", server_.base()}});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_TRUE(pluginCalls(r).empty());
    EXPECT_FALSE(r.logged("FacebookMgr::OnGetResponse"));
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SocialScenario, AFixtureFolderThatIsNotThereStopsTheRun) {
    RunResult r = runner_.run({.frames = 1,
                               .args = {"--social-fixture", runner_.pathFor("missing")},
                               .trace = false,
                               .dumpState = false});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
}

TEST_F(SocialScenario, SigtermWhileADownloadStallsEndsTheRunAsAQuit) {
    // The player's own picture never comes: the server takes the request and says nothing.
    server_.route(picturePath(2001), HttpRoute::silence());
    auto asked = [this] {
        const std::vector<std::string> paths = server_.requests();
        return std::find(paths.begin(), paths.end(), picturePath(2001)) != paths.end();
    };
    RunResult r = runner_.run({.frames = 1000000,
                               .args = {"--social-fixture", runner_.pathFor("fixture"),
                                        "--social-endpoint", server_.base()},
                               .signalWhen = asked});
    ASSERT_TRUE(r.signalSent) << r.describe();
    EXPECT_TRUE(r.ok()) << r.describe();
    std::vector<std::string> states;
    for (const auto& e : r.traceEvents("lifecycle")) states.push_back(e.value("state", ""));
    EXPECT_EQ(states, std::vector<std::string>{"quit"}) << r.describe();
    // The quit is seen while the frame waits for the stalled transfer, not once the transfer
    // has timed out and its failure has been handled.
    EXPECT_TRUE(r.logged("FacebookMgr::DownloadImage download file: [2001.jpg]"));
    EXPECT_FALSE(r.logged("FacebookMgr::OnDownloadCallback Failed")) << r.describe();
    EXPECT_FALSE(r.logged("transfers still under way after the time-out")) << r.describe();
    ASSERT_TRUE(r.dump.is_object()) << r.describe();
    EXPECT_LT(r.dump["frame"].get<int>(), 1000000);
}

}  // namespace
