/*
 * Checks that window settings survive a write and a read, and that unusable file contents fall
 * back to defaults piece by piece. The fixture gives each test its own temporary folder and
 * diverts the log into a string, so a test can tell a silent fallback from a reported one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/WindowSettings.h"
#include "engine/base/Log.h"

namespace desktop {
namespace {

class WindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this, so TearDown must put the previous one back before the fixture
        // goes away.
        previous_ = eng::setLogSink([this](const std::string& line) { logged_ += line + "\n"; });
    }
    void TearDown() override {
        eng::setLogSink(previous_);
        std::filesystem::remove_all(folder_);
    }
    void write(const std::string& text) const {
        std::ofstream(folder_ + kWindowSettingsFile) << text;
    }

    std::string folder_ = [] {
        // mkdtemp replaces the X characters in place, so it needs a writable string. The slash
        // added afterwards matters because file names are appended directly to folder_.
        std::string pattern = (std::filesystem::temp_directory_path() / "win-XXXXXX").string();
        return std::string(mkdtemp(pattern.data())) + "/";
    }();
    eng::LogSink previous_;
    std::string logged_;
};

TEST_F(WindowSettingsTest, WhatIsWrittenIsReadBack) {
    EXPECT_EQ(readWindowSettings(folder_), WindowSettings{}) << "no file: the defaults";
    EXPECT_EQ(logged_, "") << "a first launch has no file, which is nothing to log";
    // The second round has no place and overwrites the first, so a leftover place would show up.
    // The negative x must survive too.
    for (const WindowSettings& s : {WindowSettings{true, WindowPlace{-200, 40, 600, 900}},
                                    WindowSettings{false, std::nullopt}}) {
        std::string problem;
        ASSERT_TRUE(writeWindowSettings(folder_, s, problem)) << problem;
        EXPECT_EQ(readWindowSettings(folder_), s);
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ + kWindowSettingsFile + std::string(".part")));
}

TEST_F(WindowSettingsTest, WhatIsNotAWindowsSettingsIsNamedAndLeftOut) {
    struct Case {
        const char* text;
        WindowSettings read;
    };
    const WindowPlace place{10, 20, 300, 500};
    // A bad fullScreen costs only that flag, while one bad or absent number drops the whole place
    // and keeps fullScreen.
    const Case cases[] = {
        {"", {}},
        {"{broken", {}},
        {"[true]", {}},
        {"{\"fullScreen\": 1, \"x\": 10, \"y\": 20, \"width\": 300, \"height\": 500}",
         {false, place}},
        {"{\"fullScreen\": true, \"x\": 10, \"y\": 20, \"width\": 0, \"height\": 500}", {true, {}}},
        {"{\"fullScreen\": true, \"x\": 10, \"y\": 20, \"width\": 99999, \"height\": 500}",
         {true, {}}},
        {"{\"fullScreen\": true, \"x\": 10.5, \"y\": 20, \"width\": 300, \"height\": 500}",
         {true, {}}},
        {"{\"fullScreen\": true, \"x\": 10, \"width\": 300, \"height\": 500}", {true, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each case, so an earlier case's log line cannot satisfy the check below.
        logged_.clear();
        write(c.text);
        EXPECT_EQ(readWindowSettings(folder_), c.read);
        EXPECT_NE(logged_.find(kWindowSettingsFile), std::string::npos) << logged_;
    }
    write(std::string(5000, ' ') + "{}");
    EXPECT_EQ(readWindowSettings(folder_), WindowSettings{});
}

}  // namespace
}  // namespace desktop
