#pragma once
// Turns a store's database file over to a rollback journal, as a file written by an older build
// or another tool would be, for the tests that meet the store in either journal mode.

#include <sqlite3.h>

#include <string>

namespace testing_support {

inline bool useRollbackJournal(const std::string& path) {
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace testing_support
