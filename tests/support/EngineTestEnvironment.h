#pragma once
// Set-up shared by the fixtures that load files through the engine: the file utilities' settings
// saved and restored, every log line captured, and a clean director, texture cache and animation
// data around each test. Fixtures hold one and call enter() in SetUp, leave() in TearDown.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/EngineReset.h"

namespace testing_support {

class EngineTestEnvironment {
public:
    void enter(const std::string& contentRoot, const std::vector<std::string>& searchPaths,
               const std::optional<std::string>& writablePath = std::nullopt) {
        eng::FileUtils& files = eng::FileUtils::instance();
        savedRoot_ = files.contentRoot();
        savedPaths_ = files.searchPaths();
        savedWritable_ = files.writablePath();
        files.setContentRoot(contentRoot);
        files.setSearchPaths(searchPaths);
        if (writablePath) files.setWritablePath(*writablePath);
        oldSink_ = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
        resetEngine();
    }

    void leave() {
        resetEngine();
        eng::setLogSink(oldSink_);
        eng::FileUtils& files = eng::FileUtils::instance();
        files.setContentRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
        files.setWritablePath(savedWritable_);
    }

    // True when one captured line holds both texts.
    bool logged(const std::string& a, const std::string& b = "") {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const auto& line : logs_)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }

    std::string allLogs() {
        std::lock_guard<std::mutex> lock(logMutex_);
        std::string all;
        for (const auto& line : logs_) all += line + "\n";
        return all;
    }

    void clearLogs() {
        std::lock_guard<std::mutex> lock(logMutex_);
        logs_.clear();
    }

    std::string takeLogs() {
        std::string all = allLogs();
        clearLogs();
        return all;
    }

private:
    // The file settings are the fixture's own (saved and restored around the test), and the
    // store may be a fixture's that opened it before entering.
    static void resetEngine() {
        testing_support::resetEngine(
            {eng::EngineService::FileUtils, eng::EngineService::KeyValueStore});
    }

    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
    eng::LogSink oldSink_;
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

}  // namespace testing_support
