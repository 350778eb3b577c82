#pragma once
// One program per data folder. Two programs on one folder would each keep the whole of the
// records in memory and write them back whole, so the one that saves last takes back what the
// other saved (a best score, a saved game). The lock is an flock on "briselpuzzle.lock" in the
// folder, held for the whole run: the kernel lets go of it when the process ends in any way, a
// crash or SIGKILL included, so a lock is never left behind. The file itself stays; it holds the
// number of the process that last held the lock, to name it in the message.

#include <string>

namespace desktop {

inline constexpr const char* kLockFileName = "briselpuzzle.lock";

class DataFolderLock {
public:
    enum class Outcome {
        Held,       // this program has the folder
        InUse,      // another program holds it
        Unguarded,  // no lock can be had here (a file system without locks, no room for the
                    // lock file): the run goes on without one, reason says why
        Failed,     // the lock file cannot be made or opened (reason says why)
    };

    DataFolderLock() = default;
    ~DataFolderLock() { release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Tries once, without waiting. InUse: `holder` is the process named in the lock file (0
    // when unknown); Failed and Unguarded: `reason` says why.
    Outcome acquire(const std::string& folder);
    void release();

    long holder() const { return holder_; }
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    long holder_ = 0;
    std::string reason_;
};

}  // namespace desktop
