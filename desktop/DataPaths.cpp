/*
 * Chooses the record directory, the candidate content folders and the text language from options,
 * the environment and the program's own location. The environment is reached through an EnvLookup
 * argument, so the choices work against any lookup, with processEnv as the real one.
 * executableDirectory yields the kind of starting point contentCandidates expects, and
 * looksLikeContent tells whether a folder qualifies. Only makeWritableDirectory changes the disk.
 */
#include "desktop/DataPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace desktop {

namespace fs = std::filesystem;

std::optional<std::string> processEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string writableDirectory(const std::optional<std::string>& dataDirOption,
                              const EnvLookup& env) {
    if (dataDirOption) return *dataDirOption;
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') {
        return *xdg + "/briselpuzzle";
    }
    if (auto home = env("HOME"); home && !home->empty()) {
        return *home + "/.local/share/briselpuzzle";
    }
    return "briselpuzzle-data";
}

std::vector<std::string> contentCandidates(const std::string& executableDir,
                                           const std::string& installedDir) {
    std::vector<std::string> out;
    if (!executableDir.empty()) {
        // An installed program's own content (prefix/bin beside prefix/share) comes before the
        // folders further up, so that a prefix inside a source tree never takes the tree's.
        for (const char* relative : {"../share/briselpuzzle/content", "content", "../content",
                                     "../../content", "../../../content"}) {
            // Normalizing works on the text alone: "/usr/bin" gives
            // "/usr/share/briselpuzzle/content" first, whether or not that folder exists.
            out.push_back((fs::path(executableDir) / relative).lexically_normal().string());
        }
    }
    if (!installedDir.empty()) out.push_back(installedDir);
    return out;
}

bool looksLikeContent(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    for (const char* folder :
         {"data", "gameui", "sound", "snd", "loading", "rate", "common", "ui_cn", "ui_en"}) {
        if (fs::is_directory(fs::path(dir) / folder, ec)) return true;
    }
    return false;
}

std::string executableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Given this empty result, contentCandidates skips the folders relative to the program.
    if (ec) return {};
    return exe.parent_path().string();
}

bool makeWritableDirectory(const std::string& dir, std::string& reason) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        reason = "not a directory";
        return false;
    }
    // Creating files in a directory takes search permission as well as write permission, and
    // create_directories reports no error for an existing directory, whatever its mode.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        reason = "not writable";
        return false;
    }
    return true;
}

bool chineseLanguage(const std::optional<std::string>& langOption, const EnvLookup& env) {
    if (langOption) return *langOption == "zh";
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first non-empty variable settles it: LC_ALL=en_US.UTF-8 gives false even when LANG
        // is zh_CN.UTF-8.
        if (auto value = env(name); value && !value->empty()) return value->rfind("zh", 0) == 0;
    }
    return false;
}

}  // namespace desktop
