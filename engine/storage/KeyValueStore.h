#pragma once
// The game's persistent key-value store: integers and binary values, kept in memory and written
// to one SQLite database by flush(). A flush is one transaction, so a crash at any moment leaves
// the last flushed state whole. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/StoreDatabase.h"

namespace eng {

class KeyValueStore {
public:
    // File opened on first use, in the writable directory, when open() was not called.
    static constexpr const char* kDefaultFileName = "UserDefault.sqlite";

    static KeyValueStore& instance();

    KeyValueStore() = default;
    ~KeyValueStore();  // writes what has not been flushed, then closes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Uses the database at path (writing the pending changes of the one open before). A file
    // SQLite reports as damaged is set aside and replaced by a new one holding what could still
    // be read from it. False when the values cannot be saved (the file cannot be written or
    // created): the store then works on what could be read, in memory only, and the log says
    // why nothing is saved.
    bool open(const std::string& path);
    // Writes pending changes and closes; the next use opens the default file again.
    void close();
    bool isOpen() const { return database_.isOpen(); }
    // Why nothing is saved since the last open; empty when the database can be written.
    const std::string& readOnlyReason() const { return database_.readOnlyReason(); }
    const std::string& path() const { return database_.path(); }
    // Where the last open moved a damaged file; empty when it did not.
    const std::string& setAsidePath() const { return database_.setAsidePath(); }

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    // The stored bytes; empty when the key is absent (or holds an integer).
    std::vector<uint8_t> getDataForKey(const std::string& key);
    void setDataForKey(const std::string& key, const void* data, size_t size);

    // Writes every changed key in one transaction. False when writing failed; the changes then
    // stay pending for the next flush. The flush listener hears every call.
    bool flush();
    void setFlushListener(std::function<void()> listener) { flushListener_ = std::move(listener); }
    size_t pendingChanges() const { return changed_.size(); }

    // For tests: close() and no flush listener, as newly made.
    void reset();

private:
    void ensureOpen();
    void store(const std::string& key, StoreValue value);
    bool writePending();

    StoreDatabase database_;
    bool opened_ = false;       // an open was attempted (successful or not)
    bool toldUnsaved_ = false;  // the log said once since the open why nothing is saved
    StoreValues values_;
    std::set<std::string> changed_;
    std::function<void()> flushListener_;
};

}  // namespace eng
