#pragma once
// Runs the real briselpuzzle program headless for scenario tests and collects what it wrote.
//
//     scenario::ProgramRunner runner;                 // fresh temporary data directory
//     scenario::RunResult r = runner.run({.frames = 120,
//                                         .input = {"10 down 360 300", "12 up 360 300"},
//                                         .args = {"--start", "classic"}});
//     ASSERT_TRUE(r.ok()) << r.describe();
//     EXPECT_EQ(r.dump["scene"], "classic");
//     EXPECT_FALSE(r.traceEvents("sound").empty());
//
// Every run of one runner shares its data directory, so a second run sees what the first one
// stored (a saved game, best scores). The program is started with fork/exec, no shell, with
// SDL's dummy video and audio drivers, and killed when it runs past the time limit.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// GCC 12 warns about members left out of a designated initializer (-Wmissing-field-initializers)
// even though they take their defaults, which is the whole point of RunOptions. Tests that
// include this header write run({.frames = 30}) without that noise breaking -Werror builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace scenario {

struct RunOptions {
    int frames = 60;                 // --frames; negative leaves the option out
    std::vector<std::string> input;  // lines of the input file; empty: no --input
    std::vector<std::string> args;   // further arguments, e.g. {"--start", "classic"}
    bool trace = true;               // pass --trace and read it back
    bool dumpState = true;           // pass --dump-state and read it back
    bool headless = true;            // pass --headless
    bool content = true;             // pass --content with the repository's content
    bool dataDir = true;             // pass --data-dir with the runner's data directory
    std::string screenshot;          // file name inside the workspace; empty: none
    std::vector<std::pair<std::string, std::string>> env;  // extra or replaced variables
    std::chrono::seconds timeLimit{60};
    // When set, the program is killed with SIGKILL this long after its start, as a phone kills
    // an app; the result then shows signal 9 (or the exit status when it ended first).
    std::optional<std::chrono::milliseconds> killAfter;
    // When set, `sendSignal` is sent to the program once, as soon as this holds (asked every
    // few milliseconds while the program runs): a test ends a run from outside when an event
    // shows the moment has come, e.g. a request has reached a test server.
    std::function<bool()> signalWhen;
    int sendSignal = SIGTERM;
    // When above 0 (and with the trace), the program writes its resident memory into the trace
    // every this many frames (--trace-memory), read back into RunResult::memory: the same run
    // gives the same samples however fast the machine is.
    int memoryEvery = 0;
    // --size; small by default because drawing in software is most of a run's time. The design
    // (720 x 1280 units, fixed width) is the same as at the program's own 540 x 960. Empty, or a
    // --size in args, leaves it to those.
    std::string size = "270x480";
};

struct RunResult {
    int exitStatus = -1;  // the program's exit status; -1 when it ended by a signal
    int signal = 0;       // the signal that ended it, 0 if none
    bool timedOut = false;
    bool killed = false;                    // ended by RunOptions::killAfter
    bool signalSent = false;                // RunOptions::signalWhen held and the signal went
    std::chrono::milliseconds duration{0};  // from start to end
    struct MemorySample {
        int frame = 0;
        long residentKb = 0;
    };
    std::vector<MemorySample> memory;  // with RunOptions::memoryEvery, in frame order
    std::string out;                   // standard output
    std::string err;                   // standard error
    std::vector<std::string> argv;

    nlohmann::json dump;                     // the state dump, null when absent or unreadable
    std::vector<nlohmann::json> trace;       // every trace line, in order
    std::vector<std::string> badTraceLines;  // trace lines that are not JSON objects
    std::string screenshotPath;              // full path when a screenshot was asked for

    bool ok() const { return exitStatus == 0 && !timedOut; }

    // Trace entries of one kind ("sound", "platform", "scene", ...), in order.
    std::vector<nlohmann::json> traceEvents(const std::string& event) const;
    // Names of the trace's "scene" entries, in order.
    std::vector<std::string> sceneChanges() const;
    // Trace "platform" entries of one Java method name.
    std::vector<nlohmann::json> platformCalls(const std::string& method) const;
    // Trace "log" entries whose text contains the given piece.
    bool logged(const std::string& piece) const;

    // Command, status and the tail of stderr, for assertion messages.
    std::string describe() const;
};

class ProgramRunner {
public:
    ProgramRunner();   // makes a fresh temporary workspace with an empty data directory
    ~ProgramRunner();  // removes the workspace
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    RunResult run(const RunOptions& options);

    const std::string& workspace() const { return workspace_; }
    const std::string& dataDir() const { return dataDir_; }
    // A path inside the workspace, for files a test wants to hand to the program.
    std::string pathFor(const std::string& name) const { return workspace_ + "/" + name; }
    // Writes a file inside the workspace and returns its path.
    std::string writeFile(const std::string& name, const std::string& text) const;

    // The program's store in the data directory, as a later run reads it: the path of its
    // database (empty before a run has made one), and values written into or read from it
    // directly, the way the program itself keeps them.
    std::string storePath() const;
    bool writeStoreBlob(const std::string& key, const std::vector<int32_t>& values) const;
    bool writeStoreInt(const std::string& key, int value) const;
    // Any bytes, of any length, as a binary value.
    bool writeStoreBytes(const std::string& key, const std::string& bytes) const;
    std::optional<int> readStoreInt(const std::string& key) const;

    // Copies the store's files (database, log, index) from one data folder into another, so that
    // a run can start from the store another left.
    static void copyStoreFiles(const std::string& fromDir, const std::string& toDir);

    static std::string programPath();
    static std::string contentDir();

private:
    std::string workspace_;
    std::string dataDir_;
    int runs_ = 0;
};

// Reads a whole file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// The ASAN_OPTIONS entry of RunOptions::env for a run on a display (offscreen, X11) or a sound
// driver of the system: the test's own options with leak checking off. The GL, X and D-Bus
// libraries such a run loads and unloads leave allocations the leak checker cannot even name;
// our own code's leaks are checked by the headless runs, which share every line of it but those.
std::pair<std::string, std::string> withoutLeakChecks();

}  // namespace scenario
