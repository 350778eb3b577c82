// A second program started on a data folder that one is playing on is turned away before it
// starts the game, so that neither writes back its whole stale records over what the other
// saved; and a folder is free again however its program ended.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"
#include "scenarios/StartedProgram.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using scenario::ProgramRunner;
using scenario::RunResult;
using scenario::StartedProgram;

std::string bytesOf(const std::vector<int32_t>& values) {
    std::string bytes(values.size() * 4, '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

const json kBests = {{"classic", 700}, {"hex", 440}, {"gem", 570}};

TEST(SecondInstance, IsTurnedAwayWhileTheFirstPlaysAndTheFirstsBestsStay) {
    ProgramRunner runner;
    ASSERT_TRUE(runner.run({.frames = 2}).ok());
    ASSERT_TRUE(runner.writeStoreBytes("data", bytesOf({0, 700, 440, 570, 0})));

    StartedProgram first(runner, "first",
                         {.args = {"--frames", "100000000", "--start", "classic"}});
    ASSERT_TRUE(first.waitForTrace(scenario::isScene("classic"))) << first.describe();

    // The same board, on the same folder, while the first plays on it.
    RunResult second =
        runner.run({.frames = 30, .args = {"--start", "classic"}, .screenshot = "second.png"});
    EXPECT_EQ(second.exitStatus, 4) << second.describe();
    EXPECT_NE(second.err.find("'" + runner.dataDir() + "' is in use"), std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("process " + std::to_string(first.pid())), std::string::npos)
        << second.err;
    // Nothing of it ran.
    EXPECT_TRUE(second.trace.empty());
    EXPECT_TRUE(second.dump.is_null());
    EXPECT_FALSE(fs::exists(second.screenshotPath));

    // The first goes on to its end as a closed window does, saving as it leaves.
    first.sendSignal(SIGTERM);
    RunResult ended = first.finish();
    ASSERT_TRUE(ended.ok()) << ended.describe();
    EXPECT_EQ(ended.dump["best"], kBests);
    RunResult next = runner.run({.frames = 2});
    ASSERT_TRUE(next.ok()) << next.describe();
    EXPECT_EQ(next.dump["best"], kBests);
}

TEST(SecondInstance, TheFolderIsFreeAgainOnceTheFirstHasEndedHoweverItEnded) {
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        ProgramRunner runner;
        StartedProgram first(runner, "first", {.args = {"--frames", "100000000"}});
        ASSERT_TRUE(first.waitForTrace(scenario::isScene("menu"))) << first.describe();
        first.sendSignal(signal);
        RunResult ended = first.finish();
        if (signal == SIGKILL) {
            EXPECT_EQ(ended.signal, SIGKILL) << ended.describe();
        } else {
            EXPECT_TRUE(ended.ok()) << ended.describe();
        }
        // The lock file stays; the lock went with the process.
        EXPECT_TRUE(fs::exists(runner.dataDir() + "/briselpuzzle.lock"));
        RunResult next = runner.run({.frames = 5});
        EXPECT_TRUE(next.ok()) << next.describe();
        ASSERT_FALSE(next.sceneChanges().empty()) << next.describe();
        EXPECT_EQ(next.sceneChanges().front(), "menu");
    }
}

// A disk without room for one more file (here a small tmpfs whose files are all used) cannot
// take the lock file; the game still plays on what the store holds, and the log says that a
// second program would not be noticed, rather than refusing to start.
TEST(SecondInstance, AFolderWithNoRoomForTheLockFileStillPlays) {
    ProgramRunner runner;
    const std::string disk = runner.pathFor("full-disk");
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,nr_inodes=2") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    }
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    std::ofstream(disk + "/filler") << "x";  // the one file the disk has room for
    ASSERT_FALSE(std::ofstream(disk + "/one-more")) << "the disk still has room for a file";

    RunResult r = runner.run({.frames = 5, .args = {"--data-dir", disk}, .dataDir = false});
    EXPECT_TRUE(r.ok()) << r.describe();
    EXPECT_TRUE(r.logged("a second program on this folder would not be noticed")) << r.describe();
    EXPECT_FALSE(fs::exists(disk + "/briselpuzzle.lock"));
}

}  // namespace
