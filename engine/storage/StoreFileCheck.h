#pragma once
// Whether a path can hold the store's database: a regular file, or nothing yet (a new file is
// made there). Anything else is refused before SQLite opens it: SQLite blocks for ever reading
// a FIFO, and follows a link to a device and makes its companion files (-journal, -wal, -shm)
// beside that device. Never blocks: the type is read with lstat and stat, and the one open made
// to look at the file itself is non-blocking.

#include <string>

namespace eng {

struct StoreFileCheck {
    // Empty when the path may be opened as the database; else what is wrong, as a phrase that
    // names the file ("/d/UserDefault.sqlite is a FIFO, not a regular file").
    std::string problem;
    // Where SQLite will keep the file and its companions: the path with every link resolved
    // (the path itself when nothing is there yet).
    std::string resolved;
};

// Looks at path and at the companion files SQLite would use beside it.
StoreFileCheck checkStoreFile(const std::string& path);

}  // namespace eng
