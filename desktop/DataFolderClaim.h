#pragma once
// Claiming the data folder for this run before the game starts: the folder's lock
// (DataFolderLock.h), and what a player is told when another program is playing on it.

#include <string>

#include "desktop/DataFolderLock.h"
#include "desktop/RunSetup.h"

namespace desktop {

// 0 when this program may go on (holding the lock, or without one where none can be had: a note
// says so), else its exit status (4: the folder is in use; 2: the lock file cannot be used), the
// reason written to standard error and, in a window, in a message box.
int claimDataFolder(DataFolderLock& lock, const std::string& programName, RunSetup& setup);

}  // namespace desktop
