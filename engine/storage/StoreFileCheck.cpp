#include "engine/storage/StoreFileCheck.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {

const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

const char* kindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "a file of an unknown kind";
}

std::string linkTarget(const std::string& path) {
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    return ec ? std::string("somewhere it cannot say") : target.string();
}

// What is wrong with the thing at path (following links), or empty when it is a regular file or
// absent. A companion file may not be a link at all.
std::string problemWith(const std::string& path, bool isCompanion) {
    struct stat own {};
    if (lstat(path.c_str(), &own) != 0) {
        if (errno == ENOENT) return {};
        return path + " cannot be looked at (" + std::strerror(errno) + ")";
    }
    const bool link = S_ISLNK(own.st_mode);
    if (link && isCompanion) {
        // SQLite writes and deletes its companion files; through a link it would do so to a file
        // that is not the store's.
        return path + " is a link to " + linkTarget(path) + ", not a regular file";
    }
    struct stat seen = own;
    if (link && stat(path.c_str(), &seen) != 0) {
        // Creating the database through it would make a file outside the data folder.
        return path + " is a link to " + linkTarget(path) + ", which does not exist";
    }
    if (!S_ISREG(seen.st_mode)) {
        if (link) {
            return path + " is a link to " + linkTarget(path) + ", which is " +
                   kindOf(seen.st_mode) + ", not a regular file";
        }
        return path + " is " + kindOf(seen.st_mode) + ", not a regular file";
    }
    // The type once more on the file itself, opened without blocking, in case it was replaced
    // between the two looks. A file that cannot be opened for reading is SQLite's to report.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat opened {};
        const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
        ::close(fd);
        if (!regular) return path + " is " + kindOf(opened.st_mode) + ", not a regular file";
    }
    return {};
}

}  // namespace

StoreFileCheck checkStoreFile(const std::string& path) {
    StoreFileCheck check;
    check.resolved = path;
    check.problem = problemWith(path, false);
    if (!check.problem.empty()) return check;
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) != nullptr) check.resolved = buffer;
    for (const char* suffix : kCompanionSuffixes) {
        check.problem = problemWith(check.resolved + suffix, true);
        if (!check.problem.empty()) return check;
    }
    return check;
}

}  // namespace eng
