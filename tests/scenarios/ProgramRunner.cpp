/*
 * Starts the program under test as a child process, waits for it up to a time limit, and turns the
 * files it leaves into a RunResult. run() builds the command line, has childEnvironment() make the
 * variables, spawns the child and hands its pid to awaitEnd(); only after the child has ended are
 * its output, dump and trace read. The store functions go straight to the SQLite database in the
 * data directory through onStore(), so they work only once a .sqlite file exists there. Workspace
 * files live as long as the runner, while the parsed trace is held in the result, where the trace
 * queries filter it at each call.
 */
#include "scenarios/ProgramRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "support/ChildExit.h"

// POSIX leaves it to the program to declare this variable; no header is bound to do so.
extern char** environ;

namespace scenario {

namespace fs = std::filesystem;

// A missing file and an empty one look the same to the caller; run() relies on this when the
// program ended before writing its dump.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::pair<std::string, std::string> withoutLeakChecks() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The sanitizer lets the last setting of an option win, so appending overrides a
    // detect_leaks=1 already in the variable and keeps the other options.
    return {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"};
}

std::string ProgramRunner::storePath() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir_, ec)) {
        // The extension must match exactly: "x.sqlite-wal" has the extension ".sqlite-wal" and is
        // passed over. A data directory that cannot be read ends the loop at once and gives an
        // empty path.
        if (entry.path().extension() == ".sqlite") return entry.path().string();
    }
    return {};
}

namespace {

// One statement on the store's key-value table, with the key bound to ?1 and the value bound by
// `bind` to ?2; for reads, `row` sees the result row.
bool onStore(const std::string& path, const char* sql, const std::string& key,
             const std::function<void(sqlite3_stmt*)>& bind,
             const std::function<void(sqlite3_stmt*)>& row) {
    // SQLite takes an empty name as a request for a new temporary database, so without this check
    // the open would succeed on a database that is not the store.
    if (path.empty()) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open can still leave a handle that has to be closed; closing a null one does
        // nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (bind) bind(stmt);
        // One step is enough: a write ends with SQLITE_DONE and a read stops at its first row. A
        // read that finds no row also ends with SQLITE_DONE, so true means that the statement ran,
        // not that the key exists.
        int step = sqlite3_step(stmt);
        if (step == SQLITE_ROW && row) row(stmt);
        ok = step == SQLITE_DONE || step == SQLITE_ROW;
    }
    // The statement goes first, because sqlite3_close() refuses to close a connection that still
    // has one open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

constexpr const char* kUpsert = "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)";

}  // namespace

bool ProgramRunner::writeStoreBlob(const std::string& key,
                                   const std::vector<int32_t>& values) const {
    return onStore(
        storePath(), kUpsert, key,
        [&](sqlite3_stmt* stmt) {
            // The blob is the integers as they lie in memory, four bytes each in the machine's
            // byte order: three values make 12 bytes.
            sqlite3_bind_blob(stmt, 2, values.data(), static_cast<int>(values.size() * 4),
                              SQLITE_TRANSIENT);
        },
        nullptr);
}

bool ProgramRunner::writeStoreBytes(const std::string& key, const std::string& bytes) const {
    return onStore(
        storePath(), kUpsert, key,
        [&](sqlite3_stmt* stmt) {
            sqlite3_bind_blob(stmt, 2, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        },
        nullptr);
}

bool ProgramRunner::writeStoreInt(const std::string& key, int value) const {
    return onStore(
        storePath(), kUpsert, key, [&](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 2, value); },
        nullptr);
}

std::optional<int> ProgramRunner::readStoreInt(const std::string& key) const {
    std::optional<int> value;
    onStore(storePath(), "SELECT value FROM kv WHERE key = ?1", key, nullptr,
            [&](sqlite3_stmt* stmt) {
                // Without the type check SQLite would convert a blob or text to a number, often 0.
                // As it is, a value of another type, a missing key and a store that cannot be
                // opened all give nullopt.
                if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
                    value = sqlite3_column_int(stmt, 0);
                }
            });
    return value;
}

void ProgramRunner::copyStoreFiles(const std::string& fromDir, const std::string& toDir) {
    std::error_code ec;
    fs::create_directories(toDir, ec);
    for (const auto& entry : fs::directory_iterator(fromDir, ec)) {
        // Matching the prefix takes in the -wal and -shm files too. Recent commits may exist only
        // in the write-ahead log, so the database alone could miss them.
        if (entry.path().filename().string().rfind("UserDefault.sqlite", 0) == 0) {
            fs::copy_file(entry.path(), fs::path(toDir) / entry.path().filename(),
                          fs::copy_options::overwrite_existing, ec);
        }
    }
}

std::string ProgramRunner::programPath() {
#ifdef BRISEL_PROGRAM
    return BRISEL_PROGRAM;
#else
    // posix_spawn() does not search PATH, so this bare name is looked up in the current directory.
    return "briselpuzzle";
#endif
}

std::string ProgramRunner::contentDir() {
#ifdef BRISEL_CONTENT_DIR
    return BRISEL_CONTENT_DIR;
#else
    return "content";
#endif
}

ProgramRunner::ProgramRunner() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brisel-scenario-XXXXXX";
    // mkdtemp() writes the chosen name over the X's, so it needs a writable buffer ending in NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        // Still usable: runs will fail visibly with the program's own error about the folder.
        workspace_ = pattern;
    } else {
        workspace_ = buffer.data();
    }
    dataDir_ = workspace_ + "/data";
    std::error_code ignored;
    fs::create_directories(dataDir_, ignored);
}

ProgramRunner::~ProgramRunner() {
    std::error_code ignored;
    // A path that still holds the X's did not come from mkdtemp() and may be shared by several
    // runners, so it is left in place.
    if (!workspace_.empty() && workspace_.find("XXXXXX") == std::string::npos) {
        fs::remove_all(workspace_, ignored);
    }
}

std::string ProgramRunner::writeFile(const std::string& name, const std::string& text) const {
    std::string path = pathFor(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

namespace {

// The parent's environment with SDL's dummy drivers and a private XDG_DATA_HOME (so that a run
// never touches the real user's data), then the test's own variables on top.
std::vector<std::string> childEnvironment(
    const std::string& workspace, const std::vector<std::pair<std::string, std::string>>& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        // Splits at the first '=', so "A=b=c" becomes the name A with the value "b=c".
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars["SDL_VIDEODRIVER"] = "dummy";
    vars["SDL_AUDIODRIVER"] = "dummy";
    vars["XDG_DATA_HOME"] = workspace + "/xdg-data";
    // A shared picture goes to the pictures folder, which for a test is its own.
    vars["XDG_PICTURES_DIR"] = workspace + "/pictures";
    // Coming last, a test's own variables can replace even the dummy drivers and private folders
    // set above.
    for (const auto& [name, value] : extra) vars[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// How a run ended: by itself, by the kill a test asked for, or at the time limit.
struct Ending {
    enum How { Exited, Killed, TimedOut } how = Exited;
    int status = 0;  // as waitpid gives it
};

// Waits for the program to end; the time limit is only a guard against a hang, and a kill the
// test asked for comes at its time. While a signal waits for its condition, the condition is
// asked every few milliseconds.
Ending awaitEnd(pid_t pid, std::chrono::steady_clock::time_point started, const RunOptions& options,
                bool& signalSent) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = started + options.timeLimit;
    // A kill counts only if it falls before the time limit. With a limit of 60 s, killAfter of 500
    // ms makes `until` 0.5 s after the start; killAfter of 90 s is ignored and a program still
    // running at 60 s is reported as TimedOut.
    const bool killDue = options.killAfter && started + *options.killAfter < deadline;
    const Clock::time_point until = killDue ? started + *options.killAfter : deadline;
    Ending ending;
    while (options.signalWhen && !signalSent && Clock::now() < until) {
        const Clock::time_point look = std::min(until, Clock::now() + std::chrono::milliseconds(5));
        // The wait doubles as the pause between two looks at the condition. A child that ends
        // after it stays a zombie until it is waited for, so the kill() below cannot hit another
        // process that was given the same pid.
        if (testing_support::awaitChildExit(pid, look, ending.status)) return ending;
        if (options.signalWhen()) {
            // Setting this ends the loop, so the signal goes out once; the program then has the
            // rest of the time to end by itself.
            signalSent = true;
            kill(pid, options.sendSignal);
        }
    }
    if (testing_support::awaitChildExit(pid, until, ending.status)) return ending;
    return {killDue ? Ending::Killed : Ending::TimedOut, testing_support::killAndReap(pid)};
}

// The pointers borrow the strings' own buffers: `strings` must outlive them and must not change
// afterwards. The closing null marks the end of the list for posix_spawn().
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

RunResult ProgramRunner::run(const RunOptions& options) {
    RunResult result;
    // Numbers the files of each run, run0.out and then run1.out, so a later run does not overwrite
    // those of an earlier one.
    const std::string tag = "run" + std::to_string(runs_++);
    const std::string outPath = pathFor(tag + ".out");
    const std::string errPath = pathFor(tag + ".err");
    const std::string tracePath = pathFor(tag + ".trace");
    const std::string dumpPath = pathFor(tag + ".dump.json");

    std::vector<std::string> argv{programPath()};
    if (options.headless) argv.push_back("--headless");
    if (options.content) argv.insert(argv.end(), {"--content", contentDir()});
    if (options.dataDir) argv.insert(argv.end(), {"--data-dir", dataDir_});
    if (options.frames >= 0) argv.insert(argv.end(), {"--frames", std::to_string(options.frames)});
    if (!options.input.empty()) {
        std::string text;
        for (const auto& line : options.input) text += line + "\n";
        argv.insert(argv.end(), {"--input", writeFile(tag + ".input", text)});
    }
    if (options.trace) argv.insert(argv.end(), {"--trace", tracePath});
    if (options.trace && options.memoryEvery > 0) {
        argv.insert(argv.end(), {"--trace-memory", std::to_string(options.memoryEvery)});
    }
    if (options.dumpState) argv.insert(argv.end(), {"--dump-state", dumpPath});
    if (!options.screenshot.empty()) {
        result.screenshotPath = pathFor(options.screenshot);
        argv.insert(argv.end(), {"--screenshot", result.screenshotPath});
    }
    // Looks for both spellings, "--size 540x960" and "--size=540x960", so that the default size is
    // not passed beside the test's own.
    const bool sizeGiven =
        std::find(options.args.begin(), options.args.end(), "--size") != options.args.end() ||
        std::any_of(options.args.begin(), options.args.end(),
                    [](const std::string& a) { return a.rfind("--size=", 0) == 0; });
    if (!options.size.empty() && !sizeGiven) argv.insert(argv.end(), {"--size", options.size});
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    result.argv = argv;

    std::vector<std::string> env = childEnvironment(workspace_, options.env);
    // From here until the spawn, argv and env must not be changed, or these pointers would dangle.
    std::vector<char*> argvPtrs = pointers(argv);
    std::vector<char*> envPtrs = pointers(env);

    // Output goes to files, not pipes, so a chatty program can never block on a full pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int spawnError =
        posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPtrs.data(), envPtrs.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn() returns the error number itself. With no child to wait for, the result keeps
    // its exit status of -1, so ok() is false and describe() shows the reason as stderr.
    if (spawnError != 0) {
        result.err = "cannot start " + argv[0] + ": " + std::strerror(spawnError);
        return result;
    }

    const auto started = std::chrono::steady_clock::now();
    const Ending ending = awaitEnd(pid, started, options, result.signalSent);
    result.killed = ending.how == Ending::Killed;
    result.timedOut = ending.how == Ending::TimedOut;
    const int status = ending.status;
    result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }

    result.out = readWholeFile(outPath);
    result.err = readWholeFile(errPath);
    if (options.dumpState) {
        std::string dumpText = readWholeFile(dumpPath);
        if (!dumpText.empty()) {
            result.dump = nlohmann::json::parse(dumpText, nullptr, false);
            // With exceptions off, a broken dump parses to a discarded value; turning it into null
            // lets tests check is_null() for an absent and an unreadable dump alike.
            if (result.dump.is_discarded()) result.dump = nullptr;
        }
    }
    if (options.trace) {
        std::istringstream lines(readWholeFile(tracePath));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_discarded() || !entry.is_object()) {
                // A line cut short, for example by a kill in the middle of a write, lands here
                // instead of failing the whole read.
                result.badTraceLines.push_back(line);
            } else {
                result.trace.push_back(std::move(entry));
            }
        }
        for (const auto& entry : result.traceEvents("memory")) {
            // The default of -1 tells a sample without a reading from a real one, and its type
            // long makes value() return what residentKb holds.
            result.memory.push_back({entry.value("frame", 0), entry.value("residentKb", -1L)});
        }
    }
    return result;
}

std::vector<nlohmann::json> RunResult::traceEvents(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& entry : trace) {
        // value() throws on anything but an object; run() keeps such lines out of `trace`. An
        // entry without "event" counts as having an empty one.
        if (entry.value("event", "") == event) out.push_back(entry);
    }
    return out;
}

std::vector<std::string> RunResult::sceneChanges() const {
    std::vector<std::string> out;
    for (const auto& entry : traceEvents("scene")) out.push_back(entry.value("name", ""));
    return out;
}

std::vector<nlohmann::json> RunResult::platformCalls(const std::string& method) const {
    std::vector<nlohmann::json> out;
    for (const auto& entry : traceEvents("platform")) {
        if (entry.value("method", "") == method) out.push_back(entry);
    }
    return out;
}

bool RunResult::logged(const std::string& piece) const {
    for (const auto& entry : traceEvents("log")) {
        // An empty piece is found in any text, so it only asks whether there is a log entry at
        // all.
        if (entry.value("text", "").find(piece) != std::string::npos) return true;
    }
    return false;
}

std::string RunResult::describe() const {
    std::ostringstream text;
    text << "command:";
    for (const auto& a : argv) text << ' ' << a;
    text << "\nexit status " << exitStatus;
    if (signal) text << ", signal " << signal;
    if (timedOut) text << ", killed after the time limit";
    if (killed) text << ", killed on purpose after " << duration.count() << " ms";
    constexpr size_t kTail = 4000;
    // Keeps the end of a long stderr, where the last messages are: of 10000 bytes, those from
    // offset 6000 on.
    text << "\nstderr" << (err.size() > kTail ? " (tail)" : "") << ":\n"
         << (err.size() > kTail ? err.substr(err.size() - kTail) : err);
    return text.str();
}

}  // namespace scenario
