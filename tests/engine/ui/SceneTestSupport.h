#pragma once
// Fixture for the scene-service tests: a content folder of its own (removed afterwards) with
// search folders like the game's, a writable folder, captured log lines, and a clean director,
// texture cache and animation data for every test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace scene_testing {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brisel-scene-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        root_ = pattern;
        std::filesystem::create_directories(root_ + "/gameui");
        std::filesystem::create_directories(root_ + "/ui_en");
        eng::FileUtils& files = eng::FileUtils::instance();
        savedRoot_ = files.contentRoot();
        savedPaths_ = files.searchPaths();
        savedWritable_ = files.writablePath();
        files.setContentRoot(root_);
        files.setSearchPaths({"gameui", "ui_en"});
        files.setWritablePath(root_ + "/writable");
        oldSink_ = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
        eng::Director::instance().reset();
        eng::TextureCache::instance().removeAllTextures();
        eng::ArmatureDataManager::instance().clear();
    }

    void TearDown() override {
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
        eng::TextureCache::instance().removeAllTextures();
        eng::ArmatureDataManager::instance().clear();
        eng::setLogSink(oldSink_);
        eng::FileUtils& files = eng::FileUtils::instance();
        files.setContentRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
        files.setWritablePath(savedWritable_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A file under the content root ("gameui/x.png").
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    void writeText(const std::string& relative, const std::string& text) const {
        std::ofstream out(path(relative), std::ios::binary | std::ios::trunc);
        out << text;
    }

    void writePng(const std::string& relative, int w, int h, eng::Color4B color) const {
        ASSERT_TRUE(eng::saveImagePng(eng::Image(w, h, color), path(relative))) << relative;
    }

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

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().step(1.0f / 60.0f);
    }

    std::string root_;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
    eng::LogSink oldSink_;
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

}  // namespace scene_testing
