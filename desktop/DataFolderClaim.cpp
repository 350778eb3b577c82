/*
 * Turns the outcome of one try at the folder's lock into a go-ahead or an exit status. The caller
 * must keep the lock object alive for as long as the folder needs guarding, since its destructor
 * releases the lock.
 */
#include "desktop/DataFolderClaim.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace desktop {

int claimDataFolder(DataFolderLock& lock, const std::string& programName, RunSetup& setup) {
    // A data folder that cannot be used at all leaves the store in memory only: nothing to guard.
    if (!setup.writableOk) return 0;
    const std::string& folder = setup.writableDir;
    switch (lock.acquire(folder)) {
        case DataFolderLock::Outcome::Held:
            return 0;
        case DataFolderLock::Outcome::InUse: {
            // A holder of 0 means that no usable process number was read from the lock file, so
            // the message leaves it out.
            const std::string holder =
                lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : "";
            const std::string message =
                "the data folder '" + folder + "' is in use by another " + programName + holder +
                "; this one ends without starting the game or saving anything, so that neither "
                "loses what the other saves. Close the other one, or give this one another "
                "--data-dir.";
            // Standard error comes first because the message box holds the program until the
            // player closes it.
            std::fprintf(stderr, "%s: %s\n", programName.c_str(), message.c_str());
            // A player who started the game from a menu sees no standard error.
            if (!setup.options.headless) {
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Brisel Puzzle", message.c_str(),
                                         nullptr);
            }
            return 4;
        }
        case DataFolderLock::Outcome::Unguarded:
            setup.notes.push_back("data: " + lock.reason() +
                                  "; a second program on this folder would not be noticed");
            return 0;
        case DataFolderLock::Outcome::Failed:
            std::fprintf(stderr, "%s: cannot use the data folder '%s': %s\n", programName.c_str(),
                         folder.c_str(), lock.reason().c_str());
            return 2;
    }
    // Only a value outside the enum gets here, and it stops the run as Failed does.
    return 2;
}

}  // namespace desktop
