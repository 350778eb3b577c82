// A process killed in the middle of a long series of flushes must leave a database holding
// exactly the values of one complete flush, and no older than the last flush it finished.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TestSupport.h"

using eng::KeyValueStore;
using testing_support::TempDir;

namespace {

// The three saved records, every byte depending on the round, so a mix of two rounds shows.
std::vector<uint8_t> recordOfRound(size_t size, int round, int which) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(round * 131 + i * 7 + which);
    return bytes;
}

const std::pair<const char*, size_t> kRecords[] = {
    {"data", 20}, {"matrixdata", 780}, {"gemmatrixdata", 432}};

[[noreturn]] void flushForever(const std::string& path, int reportFd) {
    KeyValueStore store;
    if (!store.open(path)) _exit(2);
    for (int round = 1;; ++round) {
        int which = 0;
        for (const auto& [key, size] : kRecords) {
            auto bytes = recordOfRound(size, round, which++);
            store.setDataForKey(key, bytes.data(), bytes.size());
        }
        store.setIntegerForKey("round", round);
        char start = 'S';
        if (write(reportFd, &start, 1) != 1) _exit(4);
        if (!store.flush()) _exit(3);
        char done = 'D';
        if (write(reportFd, &done, 1) != 1) _exit(4);
    }
}

// Reads one report byte ('S' flush starts, 'D' flush done), waiting at most a few seconds;
// 0 when none came.
char readReport(int fd) {
    pollfd waiting{fd, POLLIN, 0};
    char byte = 0;
    if (poll(&waiting, 1, 10000) != 1 || read(fd, &byte, 1) != 1) return 0;
    return byte;
}

// Counts the finished flushes reported but not read yet.
int drainFinished(int fd) {
    int finished = 0;
    pollfd waiting{fd, POLLIN, 0};
    char buffer[256];
    while (poll(&waiting, 1, 0) == 1) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        finished += static_cast<int>(std::count(buffer, buffer + got, 'D'));
    }
    return finished;
}

}  // namespace

TEST(KeyValueStoreCrash, KillDuringFlushesLeavesExactlyOneWholeFlush) {
    // The kill is placed at a different moment inside a flush each time: a fraction of the time
    // a flush took while warming up. (Timing only places the kill; nothing asserts on it.)
    constexpr int kWarmUp = 4;
    for (double fraction : {0.0, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9}) {
        SCOPED_TRACE(fraction);
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(reports[0]);
            flushForever(path, reports[1]);
        }
        close(reports[1]);
        using Clock = std::chrono::steady_clock;
        int finished = 0;
        bool alive = true;
        Clock::duration flushTime{};
        Clock::time_point started;
        while (alive && finished < kWarmUp) {
            char report = readReport(reports[0]);
            alive = report != 0;
            if (report == 'S') started = Clock::now();
            if (report == 'D') {
                flushTime += Clock::now() - started;
                ++finished;
            }
        }
        while (alive) {
            char report = readReport(reports[0]);
            alive = report != 0;
            if (report == 'D') ++finished;
            if (report == 'S') break;
        }
        std::this_thread::sleep_for(flushTime * fraction / kWarmUp);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        finished += drainFinished(reports[0]);
        close(reports[0]);
        ASSERT_TRUE(alive && WIFSIGNALED(status))
            << "the flushing process stopped by itself, status " << status;

        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(store.setAsidePath().empty()) << "a crash must not damage the database";
        int round = store.getIntegerForKey("round", -1);
        // The flush under way when killed may or may not have landed; nothing older may show.
        EXPECT_GE(round, finished);
        EXPECT_LE(round, finished + 1);
        int which = 0;
        for (const auto& [key, size] : kRecords) {
            EXPECT_EQ(store.getDataForKey(key), recordOfRound(size, round, which++)) << key;
        }
    }
}
