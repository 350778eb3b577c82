#pragma once
// Everything decided before the first frame: the command line checked, the input file read and
// parsed, output files and folders checked, content and data folders found. Any problem here
// ends the run with a message before the game starts.

#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/DataPaths.h"
#include "shell/InputScript.h"

namespace desktop {

struct RunSetup {
    Options options;
    std::vector<shell::InputEvent> input;
    std::string contentDir;  // empty: none found (the game runs without content)
    std::string writableDir;
    bool writableOk = true;  // false: the store lives in memory only
    bool chinese = false;
    std::vector<std::string> notes;  // log lines to write once logging is set up
};

enum class SetupOutcome { Run, Done, Failed };

struct SetupResult {
    SetupOutcome outcome = SetupOutcome::Run;
    std::string message;  // Done: text for stdout (help, version); Failed: the error
    RunSetup setup;
};

// args excludes the program name. `executableDir` and `installedContent` are where content is
// looked for when no --content is given.
SetupResult prepareRun(const std::vector<std::string>& args, const std::string& programName,
                       const EnvLookup& env, const std::string& executableDir,
                       const std::string& installedContent);

}  // namespace desktop
