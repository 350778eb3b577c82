#pragma once
// The desktop program from start to end: set-up, the launch, the frame loop with window or
// replayed input, the app's lifecycle, and at the end the state dump and screenshot.
//
// Exit status: 0 after a normal end, 2 for a bad command line or input file, an output path that
// cannot be written or a data folder that cannot be used (nothing ran), 3 when --start names a
// board that cannot be started, 4 when another program holds the data folder (nothing ran,
// nothing saved), 1 when the window cannot be opened or an output file cannot be written.

#include <string>
#include <vector>

namespace desktop {

int runProgram(const std::string& programName, const std::vector<std::string>& args);

}  // namespace desktop
