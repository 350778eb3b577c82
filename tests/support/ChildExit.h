#pragma once
// Waiting for a child process to end: woken by its exit (a pidfd turns readable), not by polling,
// so a run takes as long as the child does. The time given is a guard against a hang.

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace testing_support {

// Waits until the child ends or `until` comes. True when it ended; `status` is then waitpid's.
inline bool awaitChildExit(pid_t child, std::chrono::steady_clock::time_point until, int& status) {
    using Clock = std::chrono::steady_clock;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool ended = false;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) {
            ended = true;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= until) break;
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
        if (pidfd >= 0) {
            pollfd exited{pidfd, POLLIN, 0};
            poll(&exited, 1, static_cast<int>(std::min<long long>(left, 60000)));
        } else {
            // Kernels before 5.3 have no pidfd: look again every few milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 5)));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return ended;
}

// Kills the child and reaps it; answers waitpid's status.
inline int killAndReap(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace testing_support
