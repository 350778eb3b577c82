#pragma once
// The real program started headless and left running, for scenarios that act while it runs: a
// second program beside it, a signal at a moment the trace tells.
//
//     scenario::StartedProgram first(runner, "first", {"--frames", "1000000"});
//     ASSERT_TRUE(first.waitForTrace(scenario::isScene("menu"))) << first.describe();
//     ... start another, look at the data folder ...
//     first.sendSignal(SIGTERM);
//     scenario::RunResult r = first.finish();
//
// It runs on the runner's data folder and content, with a trace (and a state dump) in the
// runner's workspace, under SDL's dummy drivers, and optionally under a limit of its address
// space (setrlimit before exec), so that a runaway allocation ends in bad_alloc instead of
// taking the machine's memory.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"

namespace scenario {

struct StartOptions {
    std::vector<std::string> args;  // after --headless, --content, --data-dir, --size
    bool trace = true;              // --trace in the workspace, read back by finish()
    bool dumpState = true;          // --dump-state in the workspace, read back by finish()
    std::optional<unsigned long> addressSpaceLimit;  // bytes, RLIMIT_AS of the program
    std::chrono::seconds timeLimit{120};             // a safety net against a hang, no more
};

class StartedProgram {
public:
    StartedProgram(const ProgramRunner& runner, const std::string& tag, StartOptions options);
    ~StartedProgram();  // kills the program if it still runs
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Reads the trace as it grows until a whole line satisfies `until`; false when the program
    // ended, or the time limit passed, first.
    bool waitForTrace(const std::function<bool(const nlohmann::json&)>& until);
    void sendSignal(int signal);
    // Waits for the end (SIGKILL after the time limit) and collects what the program wrote.
    RunResult finish();
    std::string describe() const;

private:
    bool reap(bool wait);

    StartOptions options_;
    std::string tracePath_, dumpPath_, outPath_, errPath_;
    std::vector<std::string> argv_;
    std::chrono::steady_clock::time_point started_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    size_t traceRead_ = 0;      // bytes of the trace already looked at by waitForTrace
    std::string pendingTrace_;  // the part of a line read so far
};

// A trace line of a scene change to `name`.
std::function<bool(const nlohmann::json&)> isScene(const std::string& name);

}  // namespace scenario
