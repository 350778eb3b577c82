// Special files where the store's database or its companions belong: a FIFO, a folder, links
// to devices, to nothing, or to a file outside the data folder. The store never blocks on them,
// never writes through them and never makes a file beside a device; the game goes on with its
// values in memory and the log names the file and what it is.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TestSupport.h"

using eng::KeyValueStore;
using testing_support::LogCapture;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    bool finished = false;  // the child answered before the safety limit
    std::string report;     // "open flush value logged|reason"
};

// Opens the store at path in a child process, so that a store that blocks on the file cannot
// hang the suite: the child is killed after a generous safety limit. The verdict comes from
// what the child reports.
Outcome openInChild(const std::string& path, const std::string& kind) {
    int report[2];
    if (pipe(report) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        std::string line;
        {
            LogCapture logs;
            KeyValueStore store;
            const bool opened = store.open(path);
            store.setIntegerForKey("best", 7);
            const bool flushed = store.flush();
            const int value = store.getIntegerForKey("best", 0);
            const int logged = logs.count({"KeyValueStore", path, kind, "it is not opened"});
            line = std::to_string(opened) + " " + std::to_string(flushed) + " " +
                   std::to_string(value) + " " + std::to_string(logged) + "|" +
                   store.readOnlyReason();
            store.reset();
        }
        ssize_t written = write(report[1], line.data(), line.size());
        _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    close(report[1]);
    Outcome outcome;
    pollfd waiting{report[0], POLLIN, 0};
    if (poll(&waiting, 1, 30000) == 1) {
        char buffer[1024];
        ssize_t got;
        while ((got = read(report[0], buffer, sizeof buffer)) > 0)
            outcome.report.append(buffer, got);
        outcome.finished = true;
    }
    if (!outcome.finished) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(report[0]);
    return outcome;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

TEST(KeyValueStoreSpecialFiles, NothingButARegularFileIsOpenedAndNothingIsMadeBesideADevice) {
    struct Case {
        const char* name;
        const char* kind;  // as the log names it
        // Puts the special file in place; returns the files that must not appear or change.
        std::function<void(const TempDir&, const std::string&)> make;
    };
    const Case cases[] = {
        {"a FIFO in place of the store", "a FIFO",
         [](const TempDir&, const std::string& path) { mkfifo(path.c_str(), 0600); }},
        {"a link to /dev/null", "a character device",
         [](const TempDir&, const std::string& path) { fs::create_symlink("/dev/null", path); }},
        {"a link to /dev/zero", "a character device",
         [](const TempDir&, const std::string& path) { fs::create_symlink("/dev/zero", path); }},
        {"a folder in place of the store", "a folder",
         [](const TempDir&, const std::string& path) { fs::create_directory(path); }},
        {"a link to nothing", "a link",
         [](const TempDir& dir, const std::string& path) {
             fs::create_symlink(dir.file("elsewhere/new.sqlite"), path);
         }},
        {"a FIFO in place of the write-ahead log", "a FIFO",
         [](const TempDir&, const std::string& path) {
             {
                 KeyValueStore store;
                 store.open(path);
                 store.setIntegerForKey("best", 4321);
                 store.flush();
             }
             mkfifo((path + "-wal").c_str(), 0600);
         }},
        {"a link in place of the journal", "a link",
         [](const TempDir& dir, const std::string& path) {
             {
                 KeyValueStore store;
                 store.open(path);
             }
             writeBytes(dir.file("victim"), "not the store's");
             fs::create_symlink(dir.file("victim"), path + "-journal");
         }},
    };
    const std::string devices[] = {"/dev/null", "/dev/zero"};
    const char* const suffixes[] = {"-journal", "-wal", "-shm"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        c.make(dir, path);
        // Companions beside the devices may exist from before (left by some other program);
        // only new ones count.
        std::vector<std::string> absentBefore;
        for (const std::string& device : devices)
            for (const char* suffix : suffixes)
                if (!exists(device + suffix)) absentBefore.push_back(device + suffix);

        Outcome outcome = openInChild(path, c.kind);
        EXPECT_TRUE(outcome.finished) << "the store blocked on the file";
        const std::string numbers = outcome.report.substr(0, outcome.report.find('|'));
        const std::string reason = outcome.report.substr(outcome.report.find('|') + 1);
        // Not opened, not flushed, the value kept in memory, one line naming file and kind.
        EXPECT_EQ(numbers, "0 0 7 1") << outcome.report;
        EXPECT_NE(reason.find(c.kind), std::string::npos) << reason;

        for (const std::string& companion : absentBefore)
            EXPECT_FALSE(exists(companion)) << companion << " was made";
        EXPECT_FALSE(exists(dir.file("elsewhere")));
        if (exists(dir.file("victim"))) {
            EXPECT_EQ(readBytes(dir.file("victim")), "not the store's");
        }
        EXPECT_FALSE(exists(path + ".corrupt-1")) << "a special file is not damage";
    }
}
