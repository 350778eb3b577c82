#pragma once
// Fixture for the scene-service tests: a content folder of its own (removed afterwards) with
// search folders like the game's, a writable folder, captured log lines, and a clean director,
// texture cache (unanswered requests dropped too) and animation data for every test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/image/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/EngineReset.h"
#include "support/EngineTestEnvironment.h"
#include "support/Frames.h"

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
        environment_.enter(root_, {"gameui", "ui_en"}, root_ + "/writable");
    }

    void TearDown() override {
        // Requests still unanswered would call back into this test from the next one (the
        // environment's reset drops them).
        environment_.leave();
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
        return environment_.logged(a, b);
    }
    std::string allLogs() { return environment_.allLogs(); }
    void clearLogs() { environment_.clearLogs(); }

    static void step(int frames = 1) { testframes::stepFrames(frames); }

    std::string root_;

private:
    testing_support::EngineTestEnvironment environment_;
};

}  // namespace scene_testing
