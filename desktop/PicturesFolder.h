#pragma once
// Where a shared picture is kept on the desktop, so that the player finds it: the user's
// pictures folder, under a name made of the date and time.

#include <ctime>
#include <optional>
#include <string>

#include "desktop/DataPaths.h"

namespace desktop {

// $XDG_PICTURES_DIR when set to an absolute path; else the XDG_PICTURES_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs), which is what
// xdg-user-dir PICTURES answers; else ~/Pictures. Empty with no home at all.
std::string picturesFolder(const EnvLookup& env);

// "Brisel Puzzle 2027-01-03 11-38-36.jpg" for that local time; a second picture of the same
// second gets " (2)", " (3)", ... before the extension.
std::string pictureName(const std::tm& local, int copy = 1);

// Copies the picture into the folder (made when missing) under pictureName, never replacing a
// file that is there. The saved path, or nullopt with the reason in `problem`.
std::optional<std::string> savePictureCopy(const std::string& from, const std::string& folder,
                                           const std::tm& local, std::string& problem);

}  // namespace desktop
