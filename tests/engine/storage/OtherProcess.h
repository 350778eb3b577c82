#pragma once
// Another process holding the store's database for a test: it opens the file with SQLite, runs
// the given statements (say, "BEGIN EXCLUSIVE;") and keeps them open until the test tells it to
// let go through a pipe; then it commits, closes and says so. No sleeping anywhere: each step is
// an event on a pipe, with a generous safety limit against a hang.

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testing_support {

inline bool waitFor(int fd, char expected) {
    pollfd waiting{fd, POLLIN, 0};
    char byte = 0;
    // A safety limit against a hang only; the events decide.
    return poll(&waiting, 1, 30000) == 1 && read(fd, &byte, 1) == 1 && byte == expected;
}

// Another process holding the database with the given statements until it is told to let go.
class OtherProcess {
public:
    OtherProcess(const std::string& path, const std::string& sql) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(2);
            char byte = 'L';
            if (write(ready[1], &byte, 1) != 1) _exit(3);
            if (read(release[0], &byte, 1) != 1) _exit(4);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            byte = 'R';
            if (write(ready[1], &byte, 1) != 1) _exit(3);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        ready_ = ready[0];
        release_ = release[1];
        holding_ = waitFor(ready_, 'L');
    }
    ~OtherProcess() {
        if (pid_ <= 0) return;
        if (holding_) letGo();
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(ready_);
        close(release_);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool holding() const { return holding_; }
    // Tells it to commit and close, and waits until it has.
    bool letGo() {
        char byte = 'G';
        holding_ = false;
        return write(release_, &byte, 1) == 1 && waitFor(ready_, 'R');
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

}  // namespace testing_support
