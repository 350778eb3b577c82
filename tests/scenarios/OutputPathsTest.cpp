// What the program does with each kind of thing found at an output path it is given (--trace,
// --dump-state, --screenshot): files are written whole by a new file renamed onto them, links
// are written through and stay links, devices and FIFOs are written into and stay what they
// are, and what cannot take an output stops the run before frame 0.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scenarios/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using scenario::ProgramRunner;
using scenario::RunResult;

constexpr int kFrames = 3;

// Reads a FIFO for as long as the program may write into it. Its end is opened before the
// program starts, so the program always finds a reader.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        thread_ = std::thread([this] { readAll(); });
    }
    ~FifoReader() { finish(); }
    // Called once the program has ended: what is left in the pipe is read, then the reader stops.
    std::string finish() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return data_;
    }

private:
    void readAll() {
        char buffer[65536];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            poll(&p, 1, 20);
            const bool ended = done_;
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                data_.append(buffer, static_cast<size_t>(got));
                continue;
            }
            if (ended) return;
            // No writer yet (or between two): the pipe reads as ended, so look again shortly.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fd_;
    std::atomic<bool> done_{false};
    std::string data_;
    std::thread thread_;
};

struct Outputs {
    std::string trace, dump, screenshot;
};

enum class Output { Trace, Dump, Screenshot };

bool looksWritten(Output output, const std::string& bytes) {
    switch (output) {
        case Output::Trace: {
            std::istringstream lines(bytes);
            int scenes = 0;
            for (std::string line; std::getline(lines, line);) {
                json entry = json::parse(line, nullptr, false);
                if (entry.is_discarded()) return false;
                scenes += entry.value("event", "") == "scene";
            }
            return scenes > 0;
        }
        case Output::Dump: {
            json dump = json::parse(bytes, nullptr, false);
            return !dump.is_discarded() && dump.value("frame", -1) == kFrames;
        }
        case Output::Screenshot:
            return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
    }
    return false;
}

mode_t kindAt(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

RunResult runWith(ProgramRunner& runner, const Outputs& to) {
    return runner.run(
        {.frames = kFrames,
         .args = {"--trace", to.trace, "--dump-state", to.dump, "--screenshot", to.screenshot},
         .trace = false,
         .dumpState = false});
}

// Each kind of target: made by `make` for each of the three outputs, then checked.
struct Target {
    const char* what;
    int status;
    // Makes the target for one output named `name` in `folder`; returns the path to give.
    std::function<std::string(const std::string& folder, const std::string& name)> make;
    // After the run: what is at the path (and around it) is as it should be.
    std::function<void(const std::string& path, Output output)> check;
};

TEST(OutputPaths, EachKindOfTargetIsWrittenAsItShouldBeOrRefusedBeforeFrameZero) {
    const bool root = geteuid() == 0;
    std::vector<std::unique_ptr<FifoReader>> readers;
    std::vector<std::string> fifoBytes;
    const std::vector<Target> targets = {
        {"nothing there yet", 0,
         [](const std::string& folder, const std::string& name) { return folder + "/" + name; },
         [](const std::string& path, Output output) {
             EXPECT_EQ(kindAt(path), S_IFREG);
             EXPECT_TRUE(looksWritten(output, scenario::readWholeFile(path)));
             // Only the file itself: no temporary left beside it.
             EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()),
                                     fs::directory_iterator()),
                       1);
         }},
        {"a regular file, with a link planted at the name of its old temporary", 0,
         [](const std::string& folder, const std::string& name) {
             const std::string path = folder + "/" + name;
             std::ofstream(path) << "old";
             fs::permissions(path, fs::perms(0640));
             std::ofstream(folder + "/victim") << "victim";
             fs::create_symlink(folder + "/victim", path + ".part");
             return path;
         },
         [](const std::string& path, Output output) {
             EXPECT_EQ(kindAt(path), S_IFREG);
             EXPECT_TRUE(looksWritten(output, scenario::readWholeFile(path)));
             EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640)) << "its mode is kept";
             const std::string folder = fs::path(path).parent_path().string();
             EXPECT_EQ(scenario::readWholeFile(folder + "/victim"), "victim");
             EXPECT_EQ(kindAt(path + ".part"), S_IFLNK);
             EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
         }},
        {"a link to a regular file", 0,
         [](const std::string& folder, const std::string& name) {
             fs::create_directories(folder + "/elsewhere");
             std::ofstream(folder + "/elsewhere/" + name) << "old";
             fs::create_symlink("elsewhere/" + name, folder + "/" + name);
             return folder + "/" + name;
         },
         [](const std::string& path, Output output) {
             EXPECT_EQ(kindAt(path), S_IFLNK) << "the link stays a link";
             std::error_code ec;
             EXPECT_EQ(fs::read_symlink(path, ec),
                       fs::path("elsewhere") / fs::path(path).filename());
             EXPECT_TRUE(looksWritten(output, scenario::readWholeFile(path)));
         }},
        {"a FIFO another program reads", 0,
         [&readers](const std::string& folder, const std::string& name) {
             const std::string path = folder + "/" + name;
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             readers.push_back(std::make_unique<FifoReader>(path));
             return path;
         },
         [&readers, &fifoBytes](const std::string& path, Output output) {
             EXPECT_EQ(kindAt(path), S_IFIFO) << "the FIFO stays a FIFO";
             // The readers finish in the order of the outputs.
             const size_t index = fifoBytes.size();
             fifoBytes.push_back(readers.at(index)->finish());
             EXPECT_TRUE(looksWritten(output, fifoBytes.back())) << fifoBytes.back().size();
         }},
        // As root the test makes its own null device rather than risk the system's; without
        // root the system's /dev/null is the device (a rename onto it fails there anyway).
        {"a character device", 0,
         [root](const std::string& folder, const std::string& name) {
             if (!root) return std::string("/dev/null");
             const std::string path = folder + "/" + name;
             EXPECT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << path;
             return path;
         },
         [](const std::string& path, Output) {
             struct stat st {};
             ASSERT_EQ(lstat(path.c_str(), &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode)) << path << " is no longer a device";
             EXPECT_EQ(st.st_rdev, makedev(1, 3));
         }},
        {"a folder that does not exist", 2,
         [](const std::string& folder, const std::string& name) {
             return folder + "/missing/" + name;
         },
         [](const std::string& path, Output) {
             EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
         }},
        {"a folder", 2,
         [](const std::string& folder, const std::string& name) {
             fs::create_directories(folder + "/" + name);
             return folder + "/" + name;
         },
         [](const std::string& path, Output) {
             EXPECT_TRUE(fs::is_directory(path));
             EXPECT_TRUE(fs::is_empty(path));
         }},
        {"a link to nothing", 2,
         [](const std::string& folder, const std::string& name) {
             fs::create_symlink("nothing-" + name, folder + "/" + name);
             return folder + "/" + name;
         },
         [](const std::string& path, Output) {
             EXPECT_EQ(kindAt(path), S_IFLNK);
             EXPECT_FALSE(fs::exists(fs::path(path).parent_path() /
                                     ("nothing-" + fs::path(path).filename().string())));
         }},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.what);
        ProgramRunner runner;
        readers.clear();
        fifoBytes.clear();
        Outputs to;
        const std::pair<std::string*, const char*> outputs[] = {
            {&to.trace, "run.trace"}, {&to.dump, "state.json"}, {&to.screenshot, "last.png"}};
        for (const auto& [path, name] : outputs) {
            // One folder each, so that a check can look at all that is in it.
            const std::string folder = runner.pathFor(std::string("out-") + name);
            fs::create_directories(folder);
            *path = target.make(folder, name);
        }
        RunResult r = runWith(runner, to);
        EXPECT_EQ(r.exitStatus, target.status) << r.describe();
        if (target.status == 2) {
            EXPECT_NE(r.err.find("'" + to.trace + "'"), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(runner.dataDir() + "/UserDefault.sqlite")) << "it ran";
        }
        target.check(to.trace, Output::Trace);
        target.check(to.dump, Output::Dump);
        target.check(to.screenshot, Output::Screenshot);
    }
}

// "--dump-state /dev/stdout > out" puts the dump into out, where the program's standard output
// already goes, instead of opening the file again or renaming a new one onto it.
TEST(OutputPaths, TheProgramsOwnStandardOutputIsWrittenWhereItStands) {
    ProgramRunner runner;
    RunResult r = runner.run({.frames = kFrames,
                              .args = {"--dump-state", "/dev/stdout"},
                              .trace = false,
                              .dumpState = false});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_TRUE(looksWritten(Output::Dump, r.out)) << r.out;
}

}  // namespace
