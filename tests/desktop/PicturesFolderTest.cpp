/*
 * Checks how the folder for saved pictures is chosen and how copies are named and written there.
 * Each test gets its own temporary home, removed afterwards, and a made-up environment in place of
 * the process's own, so the user's real settings play no part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "desktop/PicturesFolder.h"

namespace desktop {
namespace {

class PicturesFolderTest : public ::testing::Test {
protected:
    ~PicturesFolderTest() override { std::filesystem::remove_all(home_); }
    EnvLookup env(std::map<std::string, std::string> vars) const {
        // The map is captured by copy, so the lookup stays valid after env returns. An unset
        // variable gives nullopt, not an empty string.
        return [vars](const std::string& name) -> std::optional<std::string> {
            auto found = vars.find(name);
            if (found == vars.end()) return std::nullopt;
            return found->second;
        };
    }
    void userDirs(const std::string& configDir, const std::string& text) const {
        std::filesystem::create_directories(configDir);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // picturesFolder reads it.
        std::ofstream(configDir + "/user-dirs.dirs") << text;
    }

    // mkdtemp replaces the X's in the buffer it is given, so the pattern has to be a writable
    // string.
    std::string home_ = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pics-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
};

TEST_F(PicturesFolderTest, TheFolderComesFromTheVariableTheUserDirsOrTheHome) {
    const std::string config = home_ + "/.config";
    userDirs(config,
             "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
             "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    userDirs(home_ + "/other", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    // Neither line counts: the first value has no quotes, the second is not an absolute path.
    userDirs(home_ + "/broken", "XDG_PICTURES_DIR=$HOME/unquoted\nXDG_PICTURES_DIR=\"relative\"\n");
    struct Case {
        const char* what;
        std::map<std::string, std::string> vars;
        std::string folder;
    };
    // The home's own .config names Bilder throughout, so /srv/photos shows that XDG_CONFIG_HOME
    // replaces it, and the broken case shows no return to it: the answer goes straight to
    // Pictures.
    const std::vector<Case> cases = {
        {"the variable", {{"XDG_PICTURES_DIR", "/mnt/pics"}, {"HOME", home_}}, "/mnt/pics"},
        {"a relative variable is ignored",
         {{"XDG_PICTURES_DIR", "pics"}, {"HOME", home_}},
         home_ + "/Bilder"},
        {"the user's user-dirs.dirs", {{"HOME", home_}}, home_ + "/Bilder"},
        {"XDG_CONFIG_HOME's",
         {{"HOME", home_}, {"XDG_CONFIG_HOME", home_ + "/other"}},
         "/srv/photos"},
        {"lines not of the file's form",
         {{"HOME", home_}, {"XDG_CONFIG_HOME", home_ + "/broken"}},
         home_ + "/Pictures"},
        {"no file", {{"HOME", home_ + "/nobody"}}, home_ + "/nobody/Pictures"},
        {"no home", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(picturesFolder(env(c.vars)), c.folder) << c.what;
}

TEST_F(PicturesFolderTest, PicturesAreNamedByTheDateAndNeverReplaced) {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 127 and 0 mean January 2027.
    local.tm_year = 2027 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 3;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    EXPECT_EQ(pictureName(local), "Brisel Puzzle 2027-01-03 09-05-07.jpg");
    EXPECT_EQ(pictureName(local, 2), "Brisel Puzzle 2027-01-03 09-05-07 (2).jpg");

    const std::string picture = home_ + "/share.jpg";
    std::ofstream(picture, std::ios::binary) << "picture";
    const std::string folder = home_ + "/made/on/demand";
    std::string problem;
    std::optional<std::string> first = savePictureCopy(picture, folder, local, problem);
    // The same time gives the same name, which is taken by now, so the second copy gets (2) and
    // the first stays.
    std::optional<std::string> second = savePictureCopy(picture, folder, local, problem);
    ASSERT_TRUE(first && second) << problem;
    EXPECT_EQ(*first, folder + "/Brisel Puzzle 2027-01-03 09-05-07.jpg");
    EXPECT_EQ(*second, folder + "/Brisel Puzzle 2027-01-03 09-05-07 (2).jpg");

    EXPECT_FALSE(savePictureCopy(home_ + "/none.jpg", folder, local, problem));
    EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;
    // A plain file stands where the folder should be, so no folder can be made there.
    std::ofstream(home_ + "/a-file") << "x";
    EXPECT_FALSE(savePictureCopy(picture, home_ + "/a-file", local, problem));
    EXPECT_NE(problem.find("cannot be used"), std::string::npos) << problem;
    // An empty folder, which picturesFolder returns when there is no home, is refused.
    EXPECT_FALSE(savePictureCopy(picture, "", local, problem));
}

}  // namespace
}  // namespace desktop
