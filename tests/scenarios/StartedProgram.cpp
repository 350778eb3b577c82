/*
 * Forks and execs the program with its standard streams sent to files, then follows it from
 * outside through its trace file, signals and exit status. The constructor prepares arguments,
 * environment and descriptors and starts the child; pid_, ended_ and status_ then record whether
 * it runs and how it ended, and the other methods consult them so that a child is reaped once.
 * waitForTrace() may be called several times before finish(), each call going on from where the
 * last one stopped. Both measure the time limit from the same start.
 */
#include "scenarios/StartedProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/ChildExit.h"

extern char** environ;

namespace scenario {

namespace {

// The pointers lead into the strings' own buffers, so the strings must stay alive and unchanged
// until execve has read them. The closing null marks the end of the array for execve.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// As ProgramRunner's runs: SDL's dummy drivers and a private XDG_DATA_HOME.
std::vector<std::string> environment(const std::string& workspace) {
    // Keyed by name, so the settings below replace inherited ones instead of standing beside them
    // as duplicates. The split is at the first '=': "A=b=c" gives the name A and the value "b=c".
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars["SDL_VIDEODRIVER"] = "dummy";
    vars["SDL_AUDIODRIVER"] = "dummy";
    vars["XDG_DATA_HOME"] = workspace + "/xdg-data";
    // A shared picture goes to the pictures folder, which for a test is its own.
    vars["XDG_PICTURES_DIR"] = workspace + "/pictures";
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

}  // namespace

std::function<bool(const nlohmann::json&)> isScene(const std::string& name) {
    // The name is captured by copy, since the predicate may outlive the caller's string.
    return [name](const nlohmann::json& line) {
        return line.value("event", "") == "scene" && line.value("name", "") == name;
    };
}

StartedProgram::StartedProgram(const ProgramRunner& runner, const std::string& tag,
                               StartOptions options)
    : options_(std::move(options)),
      tracePath_(runner.pathFor(tag + ".trace")),
      dumpPath_(runner.pathFor(tag + ".dump.json")),
      outPath_(runner.pathFor(tag + ".out")),
      errPath_(runner.pathFor(tag + ".err")) {
    argv_ = {ProgramRunner::programPath(),
             "--headless",
             "--content",
             ProgramRunner::contentDir(),
             "--data-dir",
             runner.dataDir(),
             "--size",
             "270x480"};
    if (options_.trace) argv_.insert(argv_.end(), {"--trace", tracePath_});
    if (options_.dumpState) argv_.insert(argv_.end(), {"--dump-state", dumpPath_});
    argv_.insert(argv_.end(), options_.args.begin(), options_.args.end());

    // Everything the child needs is made before fork: between fork and exec only calls that are
    // safe in a child of a threaded process.
    std::vector<std::string> env = environment(runner.workspace());
    std::vector<char*> argvPtrs = pointers(argv_);
    std::vector<char*> envPtrs = pointers(env);
    // dup2 below makes copies without the close-on-exec flag, so streams 0 to 2 survive exec while
    // these originals close by themselves.
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    rlimit limit{};
    if (options_.addressSpaceLimit) limit.rlim_cur = limit.rlim_max = *options_.addressSpaceLimit;
    // With a limit of 120 s, a waitForTrace() that took 100 s leaves finish() 20 s.
    started_ = std::chrono::steady_clock::now();
    // If a file could not be opened nothing is forked: pid_ stays -1, and finish() returns an
    // error text instead of waiting.
    if (in >= 0 && out >= 0 && err >= 0) {
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            // Set in the child, so the test process keeps its own limits. _exit skips the exit
            // handlers and stream buffers copied from the parent; 126 means the limit was refused,
            // 127 that exec failed.
            if (options_.addressSpaceLimit && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
            execve(argvPtrs[0], argvPtrs.data(), envPtrs.data());
            _exit(127);
        }
    }
    for (int fd : {in, out, err}) {
        if (fd >= 0) close(fd);
    }
}

StartedProgram::~StartedProgram() {
    if (started() && !ended_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
}

// True means there is nothing left to wait for, which includes a program that never started.
// Without `wait` it returns at once, false while the child still runs.
bool StartedProgram::reap(bool wait) {
    if (ended_ || !started()) return true;
    for (;;) {
        const pid_t done = waitpid(pid_, &status_, wait ? 0 : WNOHANG);
        if (done == pid_) {
            ended_ = true;
            return true;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            ended_ = true;
            status_ = 0;
            return true;
        }
        return false;
    }
}

bool StartedProgram::waitForTrace(const std::function<bool(const nlohmann::json&)>& until) {
    const auto deadline = started_ + options_.timeLimit;
    // Only whole lines count: the program writes each with one call, but a read may land between
    // two of them.
    auto scan = [&] {
        std::ifstream in(tracePath_, std::ios::binary);
        if (!in) return false;
        in.seekg(static_cast<std::streamoff>(traceRead_));
        std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        traceRead_ += more.size();
        pendingTrace_ += more;
        // If `{"a":1}`, a newline and `{"b"` have arrived, the first line is tested and `{"b"`
        // stays for the next scan.
        for (size_t end; (end = pendingTrace_.find('\n')) != std::string::npos;) {
            nlohmann::json line =
                nlohmann::json::parse(pendingTrace_.substr(0, end), nullptr, false);
            // Erased before the test, so a matching line is not seen again; the lines after it
            // stay pending for the next waitForTrace().
            pendingTrace_.erase(0, end + 1);
            if (!line.is_discarded() && until(line)) return true;
        }
        return false;
    };
    for (;;) {
        if (scan()) return true;
        // Ended: what it wrote before it ended is all there will be.
        if (reap(false)) return scan();
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void StartedProgram::sendSignal(int signal) {
    // A reaped pid can be given to another process, so no signal goes out after the end is known.
    if (started() && !ended_) kill(pid_, signal);
}

RunResult StartedProgram::finish() {
    RunResult result;
    result.argv = argv_;
    if (!started()) {
        result.err = "cannot start " + argv_[0];
        return result;
    }
    // When waitForTrace() has already reaped the child, the status it stored is used.
    if (!ended_) {
        if (testing_support::awaitChildExit(pid_, started_ + options_.timeLimit, status_)) {
            ended_ = true;
        } else {
            result.timedOut = true;
            status_ = testing_support::killAndReap(pid_);
            ended_ = true;
        }
    }
    result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started_);
    if (WIFEXITED(status_)) result.exitStatus = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
    result.out = readWholeFile(outPath_);
    result.err = readWholeFile(errPath_);
    if (options_.dumpState) {
        const std::string text = readWholeFile(dumpPath_);
        if (!text.empty()) {
            // Parsing without exceptions: a dump cut short becomes null rather than ending the
            // test.
            result.dump = nlohmann::json::parse(text, nullptr, false);
            if (result.dump.is_discarded()) result.dump = nullptr;
        }
    }
    if (options_.trace) {
        // Read from the start of the file, so the result also holds the lines waitForTrace()
        // consumed.
        std::istringstream lines(readWholeFile(tracePath_));
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_discarded() || !entry.is_object()) {
                result.badTraceLines.push_back(line);
            } else {
                result.trace.push_back(std::move(entry));
            }
        }
    }
    return result;
}

std::string StartedProgram::describe() const {
    std::string text = "command:";
    for (const auto& a : argv_) text += " " + a;
    return text + "\nstderr:\n" + readWholeFile(errPath_);
}

}  // namespace scenario
