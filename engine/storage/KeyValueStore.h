#pragma once
// The game's persistent key-value store: integers and binary values, kept in memory and written
// to one SQLite database by flush(). A flush is one transaction, so a crash at any moment leaves
// the last flushed state whole. Main thread only.
//
// The store never stops the game: a file it cannot use leaves the values in memory (the log
// says why nothing is saved), a flush that fails keeps its changes for the next one, and no call
// waits more than a few milliseconds for another program's lock. A file that could not be
// opened for a reason that may pass (another program holding it, a full disk) is opened again
// at each flush and at retry(). When its values can only be read then, after the run has
// changed some of them, each value the run did not change is taken from the file, and each one
// it did is the run's own, or what the key's merge rule makes of both (say, the higher best
// score); the stored-values listener then hears that the values changed under it. Only a
// regular file is used as the database (see StoreDatabase.h); anything else in its place
// leaves the values in memory for the run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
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
    // be read from it. False when the values cannot be saved now (the file cannot be written or
    // created, or is not a regular file): the store then works on what could be read, in memory,
    // the log says why nothing is saved, and needsRetry() says whether a later flush may open it.
    bool open(const std::string& path);
    // Writes pending changes (opening the file once more if it may open now) and closes; the
    // next use opens the default file again.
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
    // stay pending for the next flush. A file that may open now (see above) is opened first.
    // The flush listener hears every call.
    bool flush();
    // Something may succeed later that failed before: a file that could not be opened for a
    // reason that may pass, or changes a failed write left pending.
    bool needsRetry() const;
    // Tries that again now, as a flush would, without telling the flush listener. True when
    // nothing is left to retry.
    bool retry();
    // How a value read late from the file (see above) and the run's own value of the same key
    // become one.
    using MergeRule = std::function<StoreValue(const StoreValue& stored, const StoreValue& mine)>;
    void setMergeRule(const std::string& key, MergeRule rule);
    // Told when values read late from the file have changed what the getters answer. One
    // listener; owner only names who set it, so that clearing it leaves another's in place.
    void setStoredValuesListener(const void* owner, std::function<void()> listener);
    void clearStoredValuesListener(const void* owner);
    void setFlushListener(std::function<void()> listener) { flushListener_ = std::move(listener); }
    size_t pendingChanges() const { return changed_.size(); }

    // For tests: close(), no listeners and no merge rules, as newly made.
    void reset();

private:
    void ensureOpen();
    void store(const std::string& key, StoreValue value);
    bool writePending();
    // Opens the file again when it may open now; tell: whether the stored-values listener hears.
    void reopenIfDue(bool tell);

    StoreDatabase database_;
    bool opened_ = false;       // an open was attempted (successful or not)
    bool toldUnsaved_ = false;  // the log said once since the open why nothing is saved
    StoreValues values_;
    std::set<std::string> changed_;
    bool writeFailed_ = false;  // the last write failed, its changes pending
    std::function<void()> flushListener_;
    std::map<std::string, MergeRule> mergeRules_;
    const void* storedValuesOwner_ = nullptr;
    std::function<void()> storedValuesListener_;
};

}  // namespace eng
