#pragma once
// Where the program keeps its records and where it finds its content.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> processEnv(const std::string& name);

// --data-dir if given, else $XDG_DATA_HOME/briselpuzzle, else $HOME/.local/share/briselpuzzle,
// else ./briselpuzzle-data (no home at all). XDG_DATA_HOME must be absolute to count.
std::string writableDirectory(const std::optional<std::string>& dataDirOption,
                              const EnvLookup& env);

// The folders tried for the content, in order, when no --content is given: next to the
// executable (../share/briselpuzzle/content, ./content, ../content, ../../content,
// ../../../content relative to its directory), then the installed data directory.
std::vector<std::string> contentCandidates(const std::string& executableDir,
                                           const std::string& installedDir);

// A folder that holds the game's content: a directory with at least one of its search folders.
bool looksLikeContent(const std::string& dir);

// Directory of the running executable (from /proc/self/exe), empty when unknown.
std::string executableDirectory();

// Creates a directory and its parents; false (and a reason) when it cannot be made writable.
bool makeWritableDirectory(const std::string& dir, std::string& reason);

// Language of the texts: --lang if given, else zh when LC_ALL, else LC_MESSAGES, else LANG
// (the first of them set and non-empty, as the C library decides) starts with "zh".
bool chineseLanguage(const std::optional<std::string>& langOption, const EnvLookup& env);

}  // namespace desktop
