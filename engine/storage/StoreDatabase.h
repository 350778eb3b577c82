#pragma once
// The SQLite file behind the key-value store: opening it, reading every value, and writing a
// batch of values in one durable transaction. No caching here; KeyValueStore keeps the values in
// memory.
//
// Only a regular file is opened (or a new one made): a FIFO, a device, a folder or a link to one
// in its place, or in place of a companion file (-journal, -wal, -shm), is refused before SQLite
// sees it, without blocking and without creating anything beside it (StoreFileCheck.h).
//
// Only a file that SQLite reports as damaged is set aside (after the values it still yields are
// carried into the new file). A file that cannot be opened for writing for any other reason
// (permissions, a read-only file or folder, a full disk, an input/output error, another program
// holding it) is left as it is: what can be read from it is used, and nothing is written to it.
// When the reason may pass (another program's lock, a full disk) retryLater() says so, and the
// caller opens it again later. No call waits more than kBusyWaitMilliseconds for another
// program's lock.
//
// A full disk: the write-ahead log is folded into the database every kLogCheckpointPages and
// kept within kLogSizeLimit, and then written over in place, so it never grows into the free
// space. A write that still finds the disk full cuts the log to nothing and tries again, then
// moves the file to a rollback journal (no shared-memory file, nothing left after a commit) for
// the rest of the run. A disk with no room for the shared-memory file (at open or at a write)
// gets back what a failed try of that file took, and the file moves to a rollback journal too.
// A file that cannot take a write-ahead log at open (a full disk) keeps its rollback journal.
// With the records of the game (a 12 KB database) that is enough for a disk of 32 KB; see
// docs/reliability.md, "Small disks".

#include <cstddef>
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
    // Binary values are read back at most this long; the bytes beyond are never loaded.
    static constexpr std::size_t kValueReadLimit = 2048;
    // The longest wait for another program's lock: well under a frame, since a flush is made in
    // the middle of play. A write refused for a lock fails and is tried again by the caller.
    static constexpr int kBusyWaitMilliseconds = 10;
    // The write-ahead log is folded into the database once it holds this many pages (of 4 KB;
    // a flush of the three records writes one or two), and cut back to kLogSizeLimit when it
    // has grown past it.
    static constexpr int kLogCheckpointPages = 8;
    static constexpr int kLogSizeLimit = 64 * 1024;
    // The byte of the shared-memory file each process using it holds a read lock on (SQLite's
    // unix file layer): no lock there, and no other process has the file in use.
    static constexpr int kSharedMemoryDeadManSwitch = 128;

    StoreDatabase() = default;
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Opens (or creates) the database at path and reads every stored value into values. True
    // when the values can also be written back. False when they cannot: values then holds what
    // could be read (possibly nothing) and readOnlyReason() says why nothing will be saved.
    bool open(const std::string& path, StoreValues& values);
    void close();
    // Open for writing.
    bool isOpen() const { return upsert_ != nullptr; }
    const std::string& path() const { return path_; }
    // Why the last open left the file unwritten; empty when it can be written.
    const std::string& readOnlyReason() const { return readOnlyReason_; }
    // The last open could not write (or read) for a reason that may pass: another program's
    // lock, a full disk. Opening again later may succeed.
    bool retryLater() const { return retryLater_; }
    // The last open read the file's values (all it holds, or all a damaged file still yields; a
    // new file holds none). False when it could not read them (locked, unreadable, refused).
    bool valuesRead() const { return valuesRead_; }

    // Writes the given values in one transaction (all or nothing); false when it failed and was
    // rolled back (logged, with the file and the reason), or when the database is not open for
    // writing.
    bool write(const StoreValues& changed);

    // Where a damaged file was moved by the last open; empty when none was.
    const std::string& setAsidePath() const { return setAsidePath_; }

private:
    struct Failure;
    enum class Access { ReadWrite, ReadOnly, Immutable };
    bool connect(Access access, Failure& failure);
    bool check(Failure& failure);
    bool readAll(StoreValues& values, Failure& failure);
    bool makeWritable(const StoreValues& values, Failure& failure);
    bool moveForeignTable(const StoreValues& values, Failure& failure);
    bool readWithoutWriting(StoreValues& values, Failure& failure);
    bool recoverDamaged(StoreValues& values, const Failure& damage);
    bool execute(const char* sql, Failure& failure);
    bool writeBatch(const StoreValues& changed, Failure& failure);
    void checkpoint(int mode);
    std::string journalMode();
    std::string pragmaText(const char* sql);
    bool prepareUpsert(Failure& failure);
    bool moveToJournalWithoutSharedMemory(Failure& failure);
    bool setAside();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    std::string resolvedPath_;  // path_ with its links resolved, where SQLite keeps companions
    std::string setAsidePath_;
    std::string readOnlyReason_;
    bool retryLater_ = false;
    std::string sameReasonQuiet_;  // the passing reason of the open before this one
    bool saidBefore() const;
    bool valuesRead_ = false;
    bool noRoomForLog_ = false;  // no shared-memory file fits: stays on its rollback journal
    // How the table kv is made: our own shape, another one, or not there at all.
    enum class Shape { Missing, Ours, Foreign } shape_ = Shape::Missing;
};

}  // namespace eng
