// The desktop's social plug-in, driven through the game's own calls into the plug-in: no social
// network without a fixture; with one, a login and answers read from the fixture's files, each
// arriving on the main thread after the request, as the real plug-in's do.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/DesktopSocialPlugin.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/RefPtr.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"
#include "social/FacebookInterface.h"
#include "social/FacebookMgr.h"
#include "state/GameManage.h"
#include "support/EngineReset.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

struct Heard : IFaceBookEventListener {
    void onFacebookEvent(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class DesktopSocialPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ =
            eng::setLogSink([this](const std::string& line) { logged_.push_back(line); });
        std::string pattern = (fs::temp_directory_path() / "brisel-social-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        fixture_ = pattern;
        manager_ = FacebookMgr::create(game_);
        FacebookMgr::setInstance(manager_.get());
        manager_->registerEventListener(&heard_);
        eng::runMainThreadTasks();  // nothing left over from elsewhere
    }
    void TearDown() override {
        // Picture downloads not answered yet are dropped, with the references they hold.
        testing_support::resetEngine(
            {eng::EngineService::FileUtils, eng::EngineService::KeyValueStore});
        eng::runMainThreadTasks();
        FacebookMgr::setInstance(nullptr);
        manager_ = nullptr;
        eng::AutoreleasePool::instance().drain();
        eng::setLogSink(previousSink_);
        std::error_code ignored;
        fs::remove_all(fixture_, ignored);
    }

    void answerFile(int code, const std::string& text) {
        std::ofstream(DesktopSocialPlugin::answerFile(fixture_, code)) << text;
    }
    bool logged(const std::string& piece) const {
        for (const auto& line : logged_)
            if (line.find(piece) != std::string::npos) return true;
        return false;
    }

    GameManage game_{eng::KeyValueStore::instance()};
    eng::RefPtr<FacebookMgr> manager_;
    Heard heard_;
    std::string fixture_;
    eng::LogSink previousSink_;
    std::vector<std::string> logged_;
};

TEST_F(DesktopSocialPluginTest, WithoutAFixtureThereIsNoLoginAndRequestsDoNothing) {
    DesktopSocialPlugin plugin(std::nullopt);
    EXPECT_FALSE(FacebookInterface::isLogin());
    plugin.reportLogin();
    FacebookInterface::requestFriendInfo(8, "/me/friends", "user_friends");
    FacebookInterface::postStatus("Name", "Caption", "Desc", "https://maker.example", "");
    EXPECT_EQ(eng::pendingMainThreadTasks(), 0);
    eng::runMainThreadTasks();
    EXPECT_TRUE(heard_.codes.empty());
    EXPECT_TRUE(logged("social: requestFriendInfo 8: no social network on the desktop"));
}

TEST_F(DesktopSocialPluginTest, AFixtureReportsALoginAndAnswersEachRequestFromItsFile) {
    answerFile(8, R"({"data":[{"id":"21","name":"Ann"},{"id":"22","name":"Ben"}]})");
    answerFile(5, R"({"posted":true})");
    // A fixture may hold what the game cannot read: it is handed over as it is.
    answerFile(11, "not json");
    {
        DesktopSocialPlugin plugin(fixture_);
        manager_->setGraphEndpoint("http://127.0.0.1:9");  // no pictures fetched from outside
        EXPECT_TRUE(FacebookInterface::isLogin());

        plugin.reportLogin();
        EXPECT_TRUE(heard_.codes.empty()) << "answers come later, on the main thread";
        eng::runMainThreadTasks();
        EXPECT_EQ(heard_.codes, std::vector<int>{0});

        manager_->RequestFriendInfo();
        manager_->RequestMyselfInfo();  // no 7.json: an answer without a text
        manager_->RequestMyScore();
        FacebookInterface::postStatus("Name", "Caption", "Desc", "https://maker.example", "");
        EXPECT_EQ(heard_.codes, std::vector<int>{0});
        eng::runMainThreadTasks();
        EXPECT_EQ(heard_.codes, (std::vector<int>{0, 8, 7, 11, 5}));
    }
    EXPECT_EQ(manager_->friendsInfo, (std::vector<FB_USERINFO>{{21, "Ann", 0}, {22, "Ben", 0}}));
    EXPECT_TRUE(logged("FacebookMgr::OnGetResponse 7 [NULL]"));
    EXPECT_TRUE(logged("FacebookMgr::OnGetResponse 11 [not json]"));
    EXPECT_TRUE(logged("FacebookMgr::OnGetResponse 5 [{\"posted\":true}]"));
    EXPECT_TRUE(logged("no " + DesktopSocialPlugin::answerFile(fixture_, 7)));
    // Gone with the plug-in: its methods are not there any more.
    EXPECT_FALSE(FacebookInterface::isLogin());
}

}  // namespace
}  // namespace desktop
