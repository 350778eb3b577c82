#pragma once
// The SQLite file behind the key-value store: opening it (setting a damaged file aside so the
// game still starts), reading every value, and writing a batch of values in one durable
// transaction. No caching here; KeyValueStore keeps the values in memory.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using StoreValue = std::variant<int, std::vector<uint8_t>>;
using StoreValues = std::map<std::string, StoreValue>;

class StoreDatabase {
public:
    StoreDatabase() = default;
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Opens (or creates) the database at path and reads every stored value into values. A file
    // that cannot be opened, is not a database or fails its integrity check is renamed to
    // "<path>.corrupt-<n>" (with its journal) and replaced by an empty database. Returns false
    // only when no database could be had at all; the store then lives in memory alone.
    bool open(const std::string& path, StoreValues& values);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // Writes the given values in one transaction (all or nothing); false when it failed and was
    // rolled back.
    bool write(const StoreValues& changed);

    // Where a damaged file was moved by the last open; empty when none was.
    const std::string& setAsidePath() const { return setAsidePath_; }

private:
    struct Failure;
    bool openFile(Failure& failure);
    bool prepare(Failure& failure);
    bool useDurableLog(Failure& failure);
    bool readAll(StoreValues& values, Failure& failure);
    bool execute(const char* sql, Failure& failure);
    bool setAside();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    std::string setAsidePath_;
};

}  // namespace eng
