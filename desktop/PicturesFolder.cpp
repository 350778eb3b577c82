/*
 * Finds the folder for shared pictures and copies a picture into it under a free name.
 * picturesFolder goes from the environment to the user-dirs.dirs file to the home folder, and
 * takes the first that gives an absolute path. Its empty answer is a normal one, which
 * savePictureCopy turns into a reported problem. savePictureCopy asks pictureName for one name per
 * copy number until a file can be newly made, then writes the bytes it read at the start.
 */
#include "desktop/PicturesFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/base/FileUtils.h"

namespace desktop {

namespace {

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a line XDG_PICTURES_DIR="$HOME/..."
// or an absolute path in quotes; nullopt when the file has no such line.
std::optional<std::string> fromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // An unquoted value is passed over and the search goes on, so a later well-formed line can
        // still be taken.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            // The 5 characters of $HOME give way to the home folder: "$HOME/Pictures" with home
            // "/home/u" becomes "/home/u/Pictures".
            value.replace(0, 5, home);
        }
        if (value.empty() || value.front() != '/') continue;
        return value;
    }
    return std::nullopt;
}

bool isAbsolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

}  // namespace

std::string picturesFolder(const EnvLookup& env) {
    if (std::optional<std::string> set = env("XDG_PICTURES_DIR"); isAbsolute(set)) return *set;
    const std::optional<std::string> homeSet = env("HOME");
    // A relative HOME counts as none, so the result does not depend on the working directory.
    const std::string home = isAbsolute(homeSet) ? *homeSet : "";
    std::optional<std::string> config = env("XDG_CONFIG_HOME");
    const std::string configDir = isAbsolute(config) ? *config
                                  : home.empty()     ? ""
                                                     : home + "/.config";
    if (!configDir.empty()) {
        if (auto listed = fromUserDirs(configDir + "/user-dirs.dirs", home)) return *listed;
    }
    return home.empty() ? "" : home + "/Pictures";
}

std::string pictureName(const std::tm& local, int copy) {
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    std::string name = std::string("Brisel Puzzle ") + stamp;
    if (copy > 1) name += " (" + std::to_string(copy) + ")";
    return name + ".jpg";
}

std::optional<std::string> savePictureCopy(const std::string& from, const std::string& folder,
                                           const std::tm& local, std::string& problem) {
    if (folder.empty()) {
        problem = "there is no pictures folder (no home folder)";
        return std::nullopt;
    }
    // Read before the folder is made, so a missing or empty picture does not leave a new folder
    // behind.
    const std::optional<std::string> bytes = eng::FileUtils::readFileAtPath(from);
    if (!bytes || bytes->empty()) {
        problem = "the picture '" + from + "' cannot be read";
        return std::nullopt;
    }
    if (std::string why; !makeWritableDirectory(folder, why)) {
        problem = "the folder '" + folder + "' cannot be used: " + why;
        return std::nullopt;
    }
    for (int copy = 1; copy <= 100; ++copy) {
        const std::string path = folder + "/" + pictureName(local, copy);
        // O_EXCL makes the test for an existing file and its creation one step; another program
        // cannot slip a file in between and have it overwritten.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            problem = "'" + path + "' cannot be made: " + std::strerror(errno);
            return std::nullopt;
        }
        bool written = eng::FileUtils::writeAll(fd, *bytes);
        // errno is kept here because close and unlink below may change it before the message is
        // built.
        int error = written ? 0 : errno;
        // close can be the first to report a failed write, so its error counts too, unless an
        // earlier one is already held.
        if (::close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (!written) {
            ::unlink(path.c_str());  // no half picture is left
            problem = "'" + path + "' cannot be written: " + std::strerror(error);
            return std::nullopt;
        }
        return path;
    }
    problem = "a hundred pictures of this second are already in '" + folder + "'";
    return std::nullopt;
}

}  // namespace desktop
