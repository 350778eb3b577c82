// The key-value store as the web build compiles it (SQLite for WebAssembly, no threads), over a
// real file system under node (NODERAWFS): run once with "write DIR", once more with "read DIR"
// in a second process, which must find every value the first one flushed, "damaged DIR"
// finds a damaged file set aside and the store working on, and "fromlog DIR" an earlier build's
// file on a write-ahead log moved to the rollback journal. Exit status 0 when all held.

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

const std::vector<uint8_t> kRecord = {1, 0, 0, 0, 255, 255, 255, 255, 7, 0, 0, 0};

// The journal mode a file was left in, as another connection reads it.
std::string journalMode(const std::string& path) {
    sqlite3* db = nullptr;
    std::string mode;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return mode;
}

int write(const std::string& path) {
    std::remove(path.c_str());
    eng::KeyValueStore store;
    check(store.open(path), "a new store opens for writing");
    store.setIntegerForKey("best_classic", 4210);
    store.setIntegerForKey("music_on", 0);
    store.setDataForKey("record_classic", kRecord.data(), kRecord.size());
    check(store.flush(), "the flush is written");
    store.close();
    std::ifstream written(path, std::ios::binary);
    check(written.good() && written.peek() != EOF, "the database is on the disk after the flush");
    // The browser copies changed files to its storage one by one across frames: the database
    // keeps a rollback journal, so that no copy pairs a log with a database of another commit.
    check(journalMode(path) == "delete", "the database keeps a rollback journal");
    check(!std::ifstream(path + "-wal").good(), "no write-ahead log beside the database");
    return failures;
}

// A database an earlier build left on a write-ahead log is moved to the rollback journal at its
// first flush, its values kept.
int fromLog(const std::string& path) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "a database is made");
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, "
                       "value); INSERT INTO kv VALUES('best_hex', 77);",
                       nullptr, nullptr, nullptr) == SQLITE_OK,
          "it is written on a write-ahead log");
    sqlite3_close(db);
    check(journalMode(path) == "wal", "the earlier build's file is on a write-ahead log");
    eng::KeyValueStore store;
    check(store.open(path), "the store opens it");
    check(store.getIntegerForKey("best_hex") == 77, "its value is read");
    store.setIntegerForKey("best_gem", 5);
    check(store.flush(), "the flush is written");
    store.close();
    check(journalMode(path) == "delete", "the file is moved to the rollback journal");
    eng::KeyValueStore again;
    check(again.open(path) && again.getIntegerForKey("best_hex") == 77 &&
              again.getIntegerForKey("best_gem") == 5,
          "both values are there afterwards");
    return failures;
}

int read(const std::string& path) {
    eng::KeyValueStore store;
    check(store.open(path), "the store written by the other run opens");
    check(store.getIntegerForKey("best_classic") == 4210, "the flushed best score is read back");
    check(store.getIntegerForKey("music_on", 1) == 0, "the flushed switch is read back");
    check(store.getDataForKey("record_classic") == kRecord, "the flushed record is read back");
    return failures;
}

int damaged(const std::string& path) {
    {
        std::ofstream junk(path, std::ios::binary | std::ios::trunc);
        junk << "this is not a database, and it is long enough to look like a header to SQLite "
                "which reads the first hundred bytes of the file before it says so";
    }
    eng::KeyValueStore store;
    store.open(path);
    check(!store.setAsidePath().empty(), "the damaged file is set aside");
    store.setIntegerForKey("best_gem", 12);
    check(store.flush(), "a new database takes its place and is written");
    store.close();
    eng::KeyValueStore again;
    again.open(path);
    check(again.getIntegerForKey("best_gem") == 12, "the new database keeps what was written");
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_node_test write|read|damaged|fromlog DIR\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string path = std::string(argv[2]) + "/UserDefault.sqlite";
    if (mode == "write") return write(path);
    if (mode == "read") return read(path);
    if (mode == "damaged") return damaged(path);
    if (mode == "fromlog") return fromLog(path);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
