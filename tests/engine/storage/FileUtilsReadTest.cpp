// Reading whole files: by content name through the search folders, or at an exact path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/storage/TestSupport.h"

using eng::FileUtils;

namespace {

// Each test gets its own temporary folder holding two files named a.txt with different contents,
// one at the root and one in res, so the bytes that come back tell which lookup found them.
// FileUtils is one shared instance, so SetUp saves the content root and the search folders before
// changing them, and TearDown puts them back for later tests.
class FileUtilsReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = FileUtils::instance().contentRoot();
        previousPaths = FileUtils::instance().searchPaths();
        std::filesystem::create_directories(dir.file("res"));
        // The explicit length of 13 counts 8 characters, the zero byte and 4 more; built from the
        // literal alone, the string would end at the zero.
        write(dir.file("res/a.txt"), std::string("from res\0tail", 13));
        write(dir.file("a.txt"), "from root");
        FileUtils::instance().setContentRoot(dir.path());
        FileUtils::instance().setSearchPaths({"res"});
    }
    void TearDown() override {
        FileUtils::instance().setContentRoot(previousRoot);
        FileUtils::instance().setSearchPaths(previousPaths);
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    testing_support::TempDir dir;
    std::string previousRoot;
    std::vector<std::string> previousPaths;
};

TEST_F(FileUtilsReadTest, ContentNamesSearchTheFoldersExactPathsDoNot) {
    // Whole file, zero bytes included, from the first search folder that holds it.
    EXPECT_EQ(FileUtils::instance().readFile("a.txt"), std::string("from res\0tail", 13));
    // An exact path is read as it stands, never looked up.
    EXPECT_EQ(FileUtils::readFileAtPath(dir.file("a.txt")), "from root");
    EXPECT_EQ(FileUtils::readFileAtPath("a.txt"), std::nullopt);

    EXPECT_EQ(FileUtils::instance().readFile("missing.txt"), std::nullopt);
    EXPECT_EQ(FileUtils::readFileAtPath(dir.file("missing.txt")), std::nullopt);
    EXPECT_EQ(FileUtils::readFileAtPath(dir.file("res")), std::nullopt) << "a folder";
}

TEST_F(FileUtilsReadTest, ResetForgetsTheContentRootTheSearchFoldersAndTheWritableDirectory) {
    // Saved here because TearDown restores only the content root and the search folders.
    const std::string previousWritable = FileUtils::instance().writablePath();
    FileUtils::instance().setWritablePath(dir.file("writable"));
    FileUtils::instance().reset();
    EXPECT_EQ(FileUtils::instance().contentRoot(), ".");
    EXPECT_TRUE(FileUtils::instance().searchPaths().empty());
    EXPECT_EQ(FileUtils::instance().writablePath(), "./");
    // The file still exists under the old root, so an empty answer shows that root is no longer
    // searched.
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("res/a.txt"), "");
    FileUtils::instance().setWritablePath(previousWritable);
}

}  // namespace
