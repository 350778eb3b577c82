#pragma once
// A small disk for the store's tests: SQLite's own file layer (its default VFS) wrapped so that
// the files of one database (the database, its journal, its write-ahead log and its
// shared-memory file) share a budget of bytes, counted in blocks of 4 KB as a small tmpfs counts
// them. A write that would grow them past the budget fails as the disk would: SQLITE_FULL for a
// file, SQLITE_IOERR_SHMSIZE for the shared-memory file (which, as on a real disk, keeps the
// pages it got before the disk filled). Works for any user, unlike a mount.

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "engine/storage/WrappedFileLayer.h"

namespace testing_support {

class SmallDisk : public WrappedFileLayer<SmallDisk> {
public:
    static constexpr long long kBlock = 4096;

    // Wraps the default file layer for the files of the database at path while it lives.
    SmallDisk(std::string path, long long budgetBytes)
        : WrappedFileLayer(std::move(path), "small-disk") {
        state() = State{};
        state().budget = budgetBytes;
    }

    // Room taken by something else (a picture, another file) fills the disk, or gives it back.
    void setBudget(long long bytes) { state().budget = bytes; }
    long long used() const { return usage(); }
    // The largest the store's files took together.
    long long peak() const { return state().peak; }

private:
    friend class WrappedFileLayer<SmallDisk>;

    struct State {
        long long budget = 0;
        long long peak = 0;
        std::map<std::string, long long> sizes;  // bytes of each file, shared memory included
    };
    static State& state() {
        static State s;
        return s;
    }

    static long long blocks(long long bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }
    static long long usage() {
        long long total = 0;
        for (const auto& [name, size] : state().sizes) total += blocks(size);
        return total;
    }
    // Whether the named file may be this long; records it when so.
    static bool grow(const std::string& name, long long size) {
        long long& current = state().sizes[name];
        if (size <= current) return true;
        const long long after = usage() - blocks(current) + blocks(size);
        if (after > state().budget) return false;
        current = size;
        state().peak = std::max(state().peak, after);
        return true;
    }

    static void afterOpen(File& file, int, int*) {
        sqlite3_int64 size = 0;
        file.real->pMethods->xFileSize(file.real, &size);
        state().sizes[*file.name] = size;
    }
    static void afterDelete(const char* name) { state().sizes.erase(name); }
    static int beforeWrite(File& file, sqlite3_int64 offset, int bytes) {
        return file.name && !grow(*file.name, offset + bytes) ? SQLITE_FULL : SQLITE_OK;
    }
    static int beforeTruncate(File& file, sqlite3_int64 size) {
        if (!file.name) return SQLITE_OK;
        if (size > state().sizes[*file.name] && !grow(*file.name, size)) return SQLITE_FULL;
        state().sizes[*file.name] = size;
        return SQLITE_OK;
    }
    static int beforeFileControl(File& file, int op, void* arg) {
        // SQLite may grow a file ahead of its writes; that counts as the writes would.
        if (op == SQLITE_FCNTL_SIZE_HINT && file.name &&
            !grow(*file.name, *static_cast<sqlite3_int64*>(arg)))
            return SQLITE_FULL;
        return SQLITE_OK;
    }
    static int beforeShmMap(File& file, int page, int size, int extend) {
        if (!file.name || !extend) return SQLITE_OK;
        const std::string shm = *file.name + "-shm";
        if (grow(shm, (page + 1LL) * size)) return SQLITE_OK;
        // As the file layer does, page by page: what fits stays taken.
        while (grow(shm, state().sizes[shm] + kBlock)) {
        }
        return SQLITE_IOERR_SHMSIZE;
    }
    static void beforeShmUnmap(File& file, int deleteFlag) {
        if (file.name && deleteFlag) state().sizes.erase(*file.name + "-shm");
    }
};

}  // namespace testing_support
