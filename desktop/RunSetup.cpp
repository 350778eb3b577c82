/*
 * Turns the command line and the environment into a RunSetup, or into a message that ends the run.
 * prepareRun goes through its checks in order and stops at the first failure; help and version
 * return before any file or folder is looked at. Problems the game can live with, such as missing
 * content, become notes in the setup instead. The input script is parsed before the headless
 * check, which needs its events.
 */
#include "desktop/RunSetup.h"

#include <filesystem>
#include <fstream>

#include "shell/OutputFile.h"

namespace desktop {

using shell::InputKind;
using shell::InputScript;
using shell::OutputPlan;
using shell::OutputWay;

namespace fs = std::filesystem;

namespace {

#ifndef BRISEL_VERSION
// Used when the build does not define a version.
#define BRISEL_VERSION "unknown"
#endif

// Opened for reading, or false; a folder opens as a stream on Linux but cannot be read.
bool openForReading(const std::string& path, std::ifstream& in) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    in.open(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace

SetupResult prepareRun(const std::vector<std::string>& args, const std::string& programName,
                       const EnvLookup& env, const std::string& executableDir,
                       const std::string& installedContent) {
    SetupResult result;
    // Marks the shared result as failed and returns a copy, so a check can end the run in one
    // return statement.
    auto fail = [&](const std::string& message) {
        result.outcome = SetupOutcome::Failed;
        result.message = message;
        return result;
    };

    ParseResult parsed = parseCommandLine(args);
    if (!parsed.ok()) return fail(parsed.error);
    // A reference into result: what is filled in here goes back with each return below, failures
    // included.
    RunSetup& s = result.setup;
    s.options = parsed.options;
    const Options& o = s.options;
    if (o.help) {
        result.outcome = SetupOutcome::Done;
        result.message = usageText(programName);
        return result;
    }
    if (o.version) {
        result.outcome = SetupOutcome::Done;
        result.message = programName + " " + BRISEL_VERSION + "\n";
        return result;
    }

    if (o.inputFile) {
        std::ifstream in;
        if (!openForReading(*o.inputFile, in))
            return fail("cannot read the input file '" + *o.inputFile + "'");
        InputScript script = shell::readInputScript(in, *o.inputFile);
        if (!script.ok()) return fail(script.error);
        // A read error partway can look like the end of the file, so the stream is asked again
        // before the parsed events are accepted.
        if (in.bad()) return fail("cannot read the input file '" + *o.inputFile + "'");
        s.input = std::move(script.events);
    }
    if (o.headless && !o.frames) {
        bool quits = false;
        for (const auto& e : s.input) quits = quits || e.kind == InputKind::Quit;
        // Nobody can close a window that is not there: such a run would never end.
        if (!quits) return fail("--headless needs --frames N (or an input file with a quit line)");
    }
    // Output files are written at the end (the trace from the start): a path that cannot take
    // one fails now, before anything runs, not after a long run.
    for (const auto* output : {&o.traceFile, &o.dumpStateFile, &o.screenshotFile}) {
        // An option that was not given has no path to check.
        if (!*output) continue;
        OutputPlan plan = shell::planOutput(**output);
        if (plan.way == OutputWay::Refused) {
            return fail("cannot write '" + **output + "': " + plan.problem);
        }
    }

    if (o.contentDir) {
        std::error_code ec;
        if (!fs::is_directory(*o.contentDir, ec)) {
            return fail("the content folder '" + *o.contentDir + "' does not exist");
        }
        // Absolute and without dot parts: "../a/./content" seen from /x/y becomes /x/a/content.
        // Later changes of the working directory do not affect it.
        s.contentDir = fs::absolute(*o.contentDir, ec).lexically_normal().string();
        // A folder the user named is kept even when it looks wrong; only a note tells of it.
        if (!looksLikeContent(s.contentDir)) {
            s.notes.push_back(
                "content: '" + s.contentDir +
                "' holds none of the game's folders; images and sounds will be missing");
        }
    } else {
        // The first candidate that looks like content wins, so the order of the list is the order
        // of preference.
        for (const auto& candidate : contentCandidates(executableDir, installedContent)) {
            if (looksLikeContent(candidate)) {
                s.contentDir = candidate;
                break;
            }
        }
        if (s.contentDir.empty()) {
            s.notes.push_back("content: no content folder found next to the program or in " +
                              installedContent +
                              "; use --content DIR. Images and sounds will be missing");
        }
    }

    if (o.socialFixture) {
        std::error_code ec;
        if (!fs::is_directory(*o.socialFixture, ec)) {
            return fail("the social fixture folder '" + *o.socialFixture + "' does not exist");
        }
    }

    s.writableDir = writableDirectory(o.dataDir, env);
    std::string reason;
    if (!makeWritableDirectory(s.writableDir, reason)) {
        // A data folder asked for by option must work, or the run fails. The default one may fail:
        // the run goes on with writableOk false and a note.
        if (o.dataDir) return fail("cannot use the data folder '" + s.writableDir + "': " + reason);
        s.writableOk = false;
        s.notes.push_back("data: cannot use '" + s.writableDir + "' (" + reason +
                          "); nothing will be kept after this run");
    }
    std::error_code ec;
    // Made absolute only after the folder was tried, so the messages above name it as
    // writableDirectory gave it. Normalising keeps a '/' at the end.
    s.writableDir = fs::absolute(s.writableDir, ec).lexically_normal().string();
    s.chinese = chineseLanguage(o.lang, env);
    return result;
}

}  // namespace desktop
