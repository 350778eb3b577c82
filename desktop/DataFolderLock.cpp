#include "desktop/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {

long readHolder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 && (*end == '\n' || *end == '\0') ? pid : 0;
}

}  // namespace

DataFolderLock::Outcome DataFolderLock::acquire(const std::string& folder) {
    release();
    holder_ = 0;
    reason_.clear();
    const std::string path = folder + "/" + kLockFileName;
    // Not through a link, and not blocking on a FIFO someone put there.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        const int error = errno;
        reason_ = "cannot open '" + path +
                  "': " + (error == ELOOP ? std::string("it is a link") : std::strerror(error));
        // A disk without room for one more file still lets one play on what the store holds.
        return error == ENOSPC || error == EDQUOT ? Outcome::Unguarded : Outcome::Failed;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason_ = "'" + path + "' is not a regular file";
        release();
        return Outcome::Failed;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            holder_ = readHolder(fd_);
            release();
            return Outcome::InUse;
        }
        reason_ = "cannot lock '" + path + "': " + std::strerror(error);
        release();
        // A file system without locks (some network and user-space ones) still lets one play.
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
            return Outcome::Unguarded;
        }
        return Outcome::Failed;
    }
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    // Should this fail, only a later second program's message goes without the number.
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
        reason_ = "cannot write the process number into '" + path + "'";
    }
    return Outcome::Held;
}

void DataFolderLock::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace desktop
