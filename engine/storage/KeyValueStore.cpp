/*
 * Keeps all values in a map that the getters read and the setters change, and writes to the
 * database only in batches. store() puts a new value in values_ and its key in changed_; flush()
 * then opens the file again if that is due, and writePending() sends the changed keys as one
 * batch. Getters, setters, flush() and retry() first go through ensureOpen(), so no explicit open
 * is needed. When a file becomes readable late, reopenIfDue() blends its contents into the map
 * without losing what the run has set.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/base/EngineContext.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

KeyValueStore& KeyValueStore::instance() {
    // Asks the current context on each call rather than holding a static here; the lambdas tell it
    // how to make, reset and delete the store.
    return EngineContext::current().service<KeyValueStore>(
        EngineService::KeyValueStore, [] { return new KeyValueStore; },
        [](KeyValueStore& store) { store.reset(); }, [](KeyValueStore* store) { delete store; });
}

KeyValueStore::~KeyValueStore() {
    close();
}

bool KeyValueStore::open(const std::string& path) {
    // Must come first: it writes the previous database's changes while values_ still holds them.
    close();
    // Set even if the open below fails, so that ensureOpen() does not try the file again at every
    // get or set.
    opened_ = true;
    StoreValues loaded;
    bool ok = database_.open(path, loaded);
    values_ = std::move(loaded);
    changed_.clear();
    toldUnsaved_ = false;
    return ok;
}

void KeyValueStore::close() {
    // No listener here: close also runs at exit, when whoever listened may be gone.
    if (opened_ && !changed_.empty()) reopenIfDue(false);
    // Without the isOpen() test, writePending() would log that nothing is saved. There is no later
    // try after this one, since the maps are cleared next.
    if (database_.isOpen()) writePending();
    database_.close();
    values_.clear();
    changed_.clear();
    opened_ = false;
    writeFailed_ = false;
}

void KeyValueStore::reset() {
    // Comes before the rules are cleared, because closing may open the file once more and merge
    // its values.
    close();
    flushListener_ = nullptr;
    mergeRules_.clear();
    storedValuesOwner_ = nullptr;
    storedValuesListener_ = nullptr;
}

void KeyValueStore::setMergeRule(const std::string& key, MergeRule rule) {
    mergeRules_[key] = std::move(rule);
}

void KeyValueStore::setStoredValuesListener(const void* owner, std::function<void()> listener) {
    storedValuesOwner_ = owner;
    storedValuesListener_ = std::move(listener);
}

void KeyValueStore::clearStoredValuesListener(const void* owner) {
    if (storedValuesOwner_ != owner) return;
    storedValuesOwner_ = nullptr;
    storedValuesListener_ = nullptr;
}

void KeyValueStore::reopenIfDue(bool tell) {
    if (database_.isOpen() || !database_.retryLater()) return;
    // Taken before the open below, which sets the flag anew.
    const bool hadValues = database_.valuesRead();
    // Read into a map of its own, so a failed attempt leaves values_ untouched.
    StoreValues stored;
    database_.open(database_.path(), stored);
    if (!database_.valuesRead()) return;
    // What the file holds wins over what memory only assumed; what the run changed is the
    // run's, unless the key's rule merges the two.
    size_t merged = 0;
    for (auto& [key, value] : stored) {
        auto mine = values_.find(key);
        if (mine != values_.end() && changed_.count(key) != 0) {
            auto rule = mergeRules_.find(key);
            if (rule != mergeRules_.end()) {
                // With a rule that keeps the higher number, 900 in the file and 700 from the run
                // give 900. The key stays in changed_, so the result is written with the next
                // batch; without a rule the 700 stays.
                mine->second = rule->second(value, mine->second);
                ++merged;
            }
        } else {
            values_[key] = std::move(value);
        }
    }
    if (database_.isOpen() || !hadValues) {
        log("KeyValueStore: database %s can be %s now: %zu stored values, %zu changed in this "
            "run (%zu of them merged with the stored ones)",
            database_.path().c_str(), database_.isOpen() ? "written" : "read", stored.size(),
            changed_.size(), merged);
    }
    // Told last, when values_ is complete, so the listener's own reads get the blended values.
    if (tell && storedValuesListener_) storedValuesListener_();
}

bool KeyValueStore::needsRetry() const {
    return (opened_ && !database_.isOpen() && database_.retryLater()) || writeFailed_;
}

bool KeyValueStore::retry() {
    ensureOpen();
    reopenIfDue(true);
    if (writeFailed_ && database_.isOpen()) writePending();
    return !needsRetry();
}

void KeyValueStore::ensureOpen() {
    // Tests opened_, not database_.isOpen(): after a failed open the store goes on in memory.
    if (!opened_) open(FileUtils::instance().writablePath() + kDefaultFileName);
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureOpen();
    auto found = values_.find(key);
    // The default is only returned, not stored, so asking for an absent key leaves nothing to
    // write.
    if (found == values_.end()) return defaultValue;
    if (const int* number = std::get_if<int>(&found->second)) return *number;
    return defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    store(key, value);
}

std::vector<uint8_t> KeyValueStore::getDataForKey(const std::string& key) {
    ensureOpen();
    auto found = values_.find(key);
    if (found == values_.end()) return {};
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&found->second)) return *bytes;
    return {};
}

void KeyValueStore::setDataForKey(const std::string& key, const void* data, size_t size) {
    if (!data && size > 0) {
        log("KeyValueStore: no bytes given for %zu-byte value %s; ignored", size, key.c_str());
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Size 0 stores an empty value, whatever the pointer.
    store(key, size ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>());
}

void KeyValueStore::store(const std::string& key, StoreValue value) {
    ensureOpen();
    auto found = values_.find(key);
    // Setting an equal value marks nothing as changed, so a flush after it has no extra work. A
    // value of the other type compares unequal and replaces the old one.
    if (found != values_.end() && found->second == value) return;
    values_[key] = std::move(value);
    changed_.insert(key);
}

bool KeyValueStore::writePending() {
    if (changed_.empty()) return true;
    if (!database_.isOpen()) {
        if (!toldUnsaved_) {
            const std::string& why = database_.readOnlyReason();
            log("KeyValueStore: nothing is saved (%s: %s); %zu changed values are kept in memory "
                "only",
                database_.path().c_str(), why.empty() ? "no database" : why.c_str(),
                changed_.size());
            toldUnsaved_ = true;
        }
        return false;
    }
    StoreValues batch;
    // at() relies on each changed key being in values_; store() adds to both, and close() clears
    // both.
    for (const auto& key : changed_) batch.emplace(key, values_.at(key));
    writeFailed_ = !database_.write(batch);
    // changed_ is left whole on failure, so the next write sends the same keys with their newest
    // values.
    if (writeFailed_) return false;
    changed_.clear();
    return true;
}

bool KeyValueStore::flush() {
    ensureOpen();
    // Before the write, so that changes held in memory go out in this same call if the file opens
    // now.
    reopenIfDue(true);
    bool ok = writePending();
    if (flushListener_) flushListener_();
    return ok;
}

}  // namespace eng
