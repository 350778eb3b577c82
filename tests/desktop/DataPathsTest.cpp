/*
 * Checks how the desktop program chooses its writable directory, its language and its content
 * directory. The first two choices take the environment as a lookup function, so their precedence
 * is tested from tables without touching the process's own variables. The other tests build real
 * trees under the temporary directory, with the process id in the name so that simultaneous runs
 * do not collide, and remove them at the end. Content is found in two steps: contentCandidates
 * gives an ordered list, and the first entry that looksLikeContent accepts is taken.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "desktop/DataPaths.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The map is captured by value, so the returned function stays valid after the argument is gone. A
// missing name gives nullopt, while a name set to "" gives an empty string; the tables use both.
EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// The option is used exactly as given, whereas a base directory from the environment gets the
// program's own folder: "/x" becomes "/x/briselpuzzle". An empty XDG_DATA_HOME counts as unset and
// falls through to HOME. With neither variable the result is a relative path.
TEST(DataPaths, WritableDirectoryPrecedence) {
    struct Case {
        std::optional<std::string> option;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    const Case cases[] = {
        {"/my/dir", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/my/dir"},
        {std::nullopt, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/briselpuzzle"},
        {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/briselpuzzle"},
        // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
        {std::nullopt, {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}}, "/h/.local/share/briselpuzzle"},
        {std::nullopt, {}, "briselpuzzle-data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writableDirectory(c.option, fakeEnv(c.env)), c.expected);
    }
}

// LC_ALL outranks LANG even when it is "C", so LANG=zh_CN then has no effect; an empty LC_ALL is
// passed over. Any region will do, as zh_TW shows, and with nothing set the answer is not Chinese.
TEST(DataPaths, LanguageFromOptionThenLocale) {
    struct Case {
        std::optional<std::string> option;
        std::map<std::string, std::string> env;
        bool zh;
    };
    const Case cases[] = {
        {"zh", {{"LANG", "en_US.UTF-8"}}, true},
        {"en", {{"LC_ALL", "zh_CN.UTF-8"}}, false},
        {std::nullopt, {{"LANG", "zh_TW.UTF-8"}}, true},
        {std::nullopt, {{"LANG", "de_DE.UTF-8"}}, false},
        {std::nullopt, {{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "en_US"}}, true},
        {std::nullopt, {{"LC_ALL", "C"}, {"LANG", "zh_CN"}}, false},
        {std::nullopt, {{"LC_ALL", ""}, {"LANG", "zh_CN"}}, true},
        {std::nullopt, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chineseLanguage(c.option, fakeEnv(c.env)), c.zh);
    }
}

TEST(DataPaths, ContentIsFoundNextToTheBuiltProgram) {
    fs::path root = fs::temp_directory_path() / ("brisel-paths-" + std::to_string(getpid()));
    fs::create_directories(root / "repo/build/default/desktop");
    fs::create_directories(root / "repo/content/gameui");
    // Exists but holds no gameui folder, unlike repo/content, so existence alone must not be
    // enough.
    fs::create_directories(root / "repo/build/default/empty-content");

    // The content lies three levels above the program's directory, so the candidates have to climb
    // that far. The second argument must come last, as a fallback.
    auto candidates =
        contentCandidates((root / "repo/build/default/desktop").string(), "/usr/share/x");
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.back(), "/usr/share/x");
    std::string found;
    for (const auto& dir : candidates) {
        if (looksLikeContent(dir)) {
            found = dir;
            break;
        }
    }
    EXPECT_EQ(found, (root / "repo/content").string());
    EXPECT_FALSE(looksLikeContent((root / "repo/build/default/empty-content").string()));
    EXPECT_FALSE(looksLikeContent((root / "nowhere").string()));
    fs::remove_all(root);
}

TEST(DataPaths, InstalledProgramTakesItsOwnContentBeforeOneFurtherUp) {
    // A prefix inside a source tree: work/content is the tree's, the prefix has its own copy.
    fs::path root = fs::temp_directory_path() / ("brisel-installed-" + std::to_string(getpid()));
    fs::create_directories(root / "work/prefix/bin");
    fs::create_directories(root / "work/content/gameui");
    fs::create_directories(root / "work/prefix/share/briselpuzzle/content/gameui");

    std::string found;
    // Both content folders would be accepted, so only the order of the candidates decides: the
    // copy under the prefix's share must come before work/content, two levels above bin.
    for (const auto& dir : contentCandidates((root / "work/prefix/bin").string(), "/nowhere")) {
        if (looksLikeContent(dir)) {
            found = dir;
            break;
        }
    }
    EXPECT_EQ(found, (root / "work/prefix/share/briselpuzzle/content").string());
    fs::remove_all(root);
}

TEST(DataPaths, WritableDirectoryIsCreatedOrRefusedWithAReason) {
    fs::path root = fs::temp_directory_path() / ("brisel-writable-" + std::to_string(getpid()));
    std::string reason;
    EXPECT_TRUE(makeWritableDirectory((root / "a/b/c").string(), reason)) << reason;
    EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
    // A failed EXPECT does not end the test, so the root is made here in case the call above did
    // not. The stream below is a temporary, which closes the file before it is checked.
    fs::create_directories(root);
    { std::ofstream((root / "file").string()) << "x"; }
    EXPECT_FALSE(makeWritableDirectory((root / "file").string(), reason));
    EXPECT_FALSE(reason.empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace desktop
