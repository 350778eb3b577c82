#pragma once
// A social client over a fresh game state: a recording stand-in for the app's social plug-in
// (logged in or not), a recording stand-in for the utility class (score reports), every log
// line captured, and a listener that notes the codes it hears. The client is installed as the
// one the plug-in's answers reach.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/RefPtr.h"
#include "engine/java/JavaHostRegistry.h"
#include "engine/net/HttpClient.h"
#include "game/platform/JavaUtilsHost.h"
#include "game/state/GameStateFixture.h"
#include "social/FacebookMgr.h"
#include "social/FacebookPluginClass.h"
#include "support/BackgroundWork.h"
#include "support/EngineReset.h"

// Records every call to the plug-in's methods; isLogin answers what it is told.
class FacebookPluginHost {
public:
    explicit FacebookPluginHost(bool loggedIn) : loggedIn_(loggedIn) {
        auto& registry = eng::JavaHostRegistry::instance();
        for (const FacebookPluginMethod& m : FacebookPluginClass::kAll) {
            std::string name = m.name;
            if (name == FacebookPluginClass::kIsLogin.name) {
                registry.add(FacebookPluginClass::kPath, m.name, m.signature, [this](const auto&) {
                    calls.push_back({"isLogin", FacebookPluginClass::kIsLogin.signature, {}});
                    return loggedIn_;
                });
            } else {
                std::string signature = m.signature;
                registry.add(FacebookPluginClass::kPath, m.name, m.signature,
                             [this, name, signature](const auto& args) {
                                 calls.push_back({name, signature, args});
                             });
            }
        }
    }
    ~FacebookPluginHost() {
        for (const FacebookPluginMethod& m : FacebookPluginClass::kAll)
            eng::JavaHostRegistry::instance().remove(FacebookPluginClass::kPath, m.name,
                                                     m.signature);
    }
    FacebookPluginHost(const FacebookPluginHost&) = delete;
    FacebookPluginHost& operator=(const FacebookPluginHost&) = delete;

    // The calls other than isLogin, in order.
    std::vector<RecordedJavaCall> requests() const {
        std::vector<RecordedJavaCall> out;
        for (const auto& c : calls)
            if (c.method != "isLogin") out.push_back(c);
        return out;
    }

    std::vector<RecordedJavaCall> calls;

private:
    bool loggedIn_;
};

struct RecordingListener : IFaceBookEventListener {
    void onFacebookEvent(int code) override {
        codes.push_back(code);
        if (then) then(code);
    }
    std::vector<int> codes;
    std::function<void(int)> then;
};

class SocialFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        oldSink_ = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
        utils_ = std::make_unique<JavaUtilsHost>(0);
        startPlugin(true);
        manager_ = FacebookMgr::create(game());
        FacebookMgr::setInstance(manager_.get());
        manager_->registerEventListener(&listener_);
    }

    void TearDown() override {
        FacebookMgr::setInstance(nullptr);
        // Downloads not answered yet are dropped, with the references they hold.
        testing_support::resetEngine(
            {eng::EngineService::FileUtils, eng::EngineService::KeyValueStore});
        eng::runMainThreadTasks();
        manager_ = nullptr;
        eng::AutoreleasePool::instance().drain();
        plugin_.reset();
        utils_.reset();
        eng::setLogSink(oldSink_);
        GameStateFixture::TearDown();
    }

    void startPlugin(bool loggedIn) {
        plugin_.reset();
        plugin_ = std::make_unique<FacebookPluginHost>(loggedIn);
    }
    void removePlugin() { plugin_.reset(); }

    FacebookMgr& manager() { return *manager_; }
    FacebookPluginHost& plugin() { return *plugin_; }
    JavaUtilsHost& utils() { return *utils_; }
    RecordingListener& listener() { return listener_; }

    bool logged(const std::string& piece) {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const auto& line : logs_)
            if (line.find(piece) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return logs_;
    }
    void clearLogs() {
        std::lock_guard<std::mutex> lock(logMutex_);
        logs_.clear();
    }

    // Runs main-thread tasks (where HTTP answers arrive), as each is handed over, until done()
    // holds.
    static bool runUntil(const std::function<bool()>& done) {
        return testing_support::stepUntil(done, [] { eng::runMainThreadTasks(); });
    }
    // Until every download sent has been answered.
    static bool finishDownloads() {
        return runUntil([] { return eng::HttpClient::instance().pendingRequests() == 0; });
    }

private:
    std::unique_ptr<JavaUtilsHost> utils_;
    std::unique_ptr<FacebookPluginHost> plugin_;
    eng::RefPtr<FacebookMgr> manager_;
    RecordingListener listener_;
    eng::LogSink oldSink_;
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

inline std::ostream& operator<<(std::ostream& out, const FB_USERINFO& p) {
    return out << "{" << p.id << ", \"" << p.name << "\", " << p.classicScore << "}";
}
