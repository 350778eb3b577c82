/*
 * Writes output to a path by a method chosen from what the path holds. planOutput classifies the
 * path without changing anything there; OutputFile::open asks it again and puts a descriptor in
 * fd_, with temporary_ set only while a new file waits for its rename. A failed write is
 * remembered in failed_, so that finish() removes an unpublished file and does not rename it. The
 * order is open(), write(), finish(), with publish() allowed in between; abandon() or the
 * destructor drops what is unpublished.
 */
#include "shell/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/FileUtils.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N name a descriptor the program already
// has. Opened again they would start a second description of the same file at its beginning
// (and, renamed onto, would take the shell's redirection away from the program).
int namedDescriptor(const std::string& path) {
    // Normalised as text alone, so "/dev/../dev/stdout" is recognised too and no link is followed,
    // which would lose the descriptor's number.
    const std::string normal = fs::path(path).lexically_normal().string();
    if (normal == "/dev/stdout") return 1;
    if (normal == "/dev/stderr") return 2;
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (normal.size() <= prefix.size() || normal.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // What follows the prefix has to be digits to the end: "/dev/fd/3" gives 3, while
        // "/dev/fd/3/x" gives -1 and is treated as an ordinary path.
        int number = -1;
        const char* begin = normal.data() + prefix.size();
        const char* end = normal.data() + normal.size();
        auto [stop, ec] = std::from_chars(begin, end, number);
        if (ec == std::errc() && stop == end && number >= 0) return number;
    }
    return -1;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISBLK(mode)) return "it is a block device";
    return "it is not a file that can be written";
}

// A bare name such as "out.txt" has an empty parent, which stands for the current folder.
std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A name no file has yet, beside the target; created with O_EXCL, so a retry on a clash.
std::string freshNameBeside(const std::string& target) {
    // The process id keeps two programs apart, the counter two calls within one, and the clock a
    // later process given the same id. The file lies in the target's folder because rename() does
    // not work across file systems.
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld.%u.%llx.part", static_cast<long>(getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(ticks));
    return folderOf(target) + "/." + fs::path(target).filename().string() + tail;
}

}  // namespace

OutputPlan planOutput(const std::string& path) {
    OutputPlan plan;
    auto refuse = [&plan](std::string problem) {
        plan.way = OutputWay::Refused;
        plan.problem = std::move(problem);
        return plan;
    };
    if (path.empty()) return refuse("it is an empty name");
    if (int number = namedDescriptor(path); number >= 0) {
        // F_GETFL fails on a closed descriptor, so this one call tells both whether it is open and
        // how.
        const int flags = fcntl(number, F_GETFL);
        if (flags < 0)
            return refuse("it names descriptor " + std::to_string(number) + ", which is not open");
        if ((flags & O_ACCMODE) == O_RDONLY) {
            return refuse("it names descriptor " + std::to_string(number) +
                          ", which is open for reading only");
        }
        plan.way = OutputWay::Descriptor;
        plan.descriptor = number;
        return plan;
    }
    struct stat st {};
    std::string where = path;
    // lstat sees a link itself. With stat, a link to nothing would give ENOENT like a free path,
    // and the rename would replace the link.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return refuse(std::strerror(errno));
        struct stat folder {};
        if (stat(folderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
            return refuse("its folder does not exist");
        }
        plan.way = OutputWay::Replace;
        plan.target = path;
        return plan;
    }
    if (S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        // Follows the whole chain of links, so that the rename lands on the file at its end and
        // the links stay.
        if (realpath(path.c_str(), resolved) == nullptr) {
            if (errno == ENOENT) return refuse("it is a link to a file that does not exist");
            if (errno == ELOOP) return refuse("it is a loop of links");
            return refuse(std::strerror(errno));
        }
        where = resolved;
        // Fills st again, for the tests below to judge the file and not the link.
        if (stat(where.c_str(), &st) != 0) return refuse(std::strerror(errno));
    }
    if (S_ISREG(st.st_mode)) {
        plan.way = OutputWay::Replace;
    } else if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        plan.way = OutputWay::Direct;
    } else {
        return refuse(kindOf(st.st_mode));
    }
    plan.target = where;
    return plan;
}

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::open(const std::string& path, std::string& problem) {
    // abandon() does not reset failed_, so it is cleared next; otherwise an object used again
    // would refuse each write.
    abandon();
    failed_ = false;
    const OutputPlan plan = planOutput(path);
    switch (plan.way) {
        case OutputWay::Refused:
            problem = plan.problem;
            return false;
        case OutputWay::Descriptor:
            // What the program printed there before comes first.
            if (plan.descriptor == 1) std::fflush(stdout);
            if (plan.descriptor == 2) std::fflush(stderr);
            // A duplicate, so that closing fd_ leaves the program's own descriptor open; both
            // share one file position. Starting at 3 keeps it off the standard streams' numbers,
            // even if one of them is closed.
            fd_ = fcntl(plan.descriptor, F_DUPFD_CLOEXEC, 3);
            if (fd_ < 0) problem = std::strerror(errno);
            return fd_ >= 0;
        case OutputWay::Direct: {
            // Not blocking: a FIFO nobody reads fails here instead of hanging the end of a run.
            fd_ = ::open(plan.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
            if (fd_ < 0) {
                problem = errno == ENXIO ? "it is a FIFO that no program is reading"
                                         : std::strerror(errno);
                return false;
            }
            struct stat st {};
            // Asked of the open descriptor, not the path: a regular file put there since the plan
            // would otherwise be written over in place.
            if (fstat(fd_, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
                problem = "it changed while it was being opened";
                abandon();
                return false;
            }
            // From here on a slow reader is waited for, as a pipe's writer does.
            fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
            return true;
        }
        case OutputWay::Replace:
            break;
    }
    target_ = plan.target;
    // Only a name clash is worth another try; a different error, such as a folder without write
    // permission, ends the loop at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name = freshNameBeside(target_);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0) {
            temporary_ = std::move(name);
        } else if (errno != EEXIST) {
            problem = std::string("cannot make a new file in its folder: ") + std::strerror(errno);
            return false;
        }
    }
    if (fd_ < 0) {
        problem = "cannot find a free name for a new file in its folder";
        return false;
    }
    // A file written again keeps the permissions it was given.
    struct stat st {};
    // The umask cuts the 0666 given at creation, so with a umask of 022 a target of mode 0600
    // would come back as 0644. The mask 07777 keeps the permission bits and drops the file type.
    // This happens before any bytes are written.
    if (stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool OutputFile::publish(std::string& problem) {
    // Empty for a descriptor or a directly opened path, and after an earlier publish, which lets
    // finish() call this every time.
    if (temporary_.empty()) return true;
    // Looked at again just before: what is there now may no longer be a regular file.
    struct stat st {};
    if (lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        problem = "it is no longer a regular file; left as it is";
    } else if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        problem = std::strerror(errno);
    } else {
        // fd_ stays open on the same file under its new name, so later writes go on into the
        // published file. Clearing the name keeps abandon() from removing it.
        temporary_.clear();
        return true;
    }
    unlink(temporary_.c_str());
    temporary_.clear();
    // Makes later writes fail as well; fd_ itself stays open until finish() or abandon().
    failed_ = true;
    return false;
}

bool OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    if (eng::FileUtils::writeAll(fd_, bytes)) return true;
    failed_ = true;
    return false;
}

bool OutputFile::finish(std::string& problem) {
    if (fd_ < 0) {
        problem = "was not opened";
        return false;
    }
    const int fd = fd_;
    // Cleared before the result is known: a second close() of this number could hit a file opened
    // since.
    fd_ = -1;
    // Some file systems report a failed write only at close(), so its result is needed before the
    // rename.
    if (close(fd) != 0 && !failed_) {
        failed_ = true;
        problem = std::strerror(errno);
    }
    if (failed_) {
        if (problem.empty()) problem = "not all of it could be written";
        // If the file was published earlier there is nothing to remove: it stays at its path,
        // incomplete, and the caller gets false.
        if (!temporary_.empty()) unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    return publish(problem);
}

// Can be called in any state and more than once, as both members are cleared.
void OutputFile::abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& problem) {
    OutputFile out;
    if (!out.open(path, problem)) return false;
    if (!out.write(bytes)) {
        // errno is read before abandon(), whose close() and unlink() may overwrite it.
        problem = std::strerror(errno);
        out.abandon();
        return false;
    }
    return out.finish(problem);
}

}  // namespace shell
