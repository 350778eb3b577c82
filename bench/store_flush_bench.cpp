// Cost of saving the game: one key-value store flush of the three saved records (780, 432 and
// 20 bytes, all changed), beside the same transaction on a rollback journal, writing the same
// bytes to a plain file with fsync, and the usual crash-safe way of replacing a plain file
// (write a temporary, fsync, rename, fsync the folder). Wall-clock time, since the cost is
// waiting for the disk.
//
// The files go to $BRISEL_BENCH_DIR, else the system's temporary folder; the disk under it is
// what is measured.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace {

struct Records {
    std::vector<uint8_t> matrix = std::vector<uint8_t>(780);
    std::vector<uint8_t> gem = std::vector<uint8_t>(432);
    std::vector<uint8_t> player = std::vector<uint8_t>(20);

    // Every record differs from the previous round, so every flush writes all three.
    void change(int round) {
        for (auto* record : {&matrix, &gem, &player})
            for (size_t i = 0; i < record->size(); ++i)
                (*record)[i] = static_cast<uint8_t>(round + i * 3);
    }
    std::vector<uint8_t> joined() const {
        std::vector<uint8_t> all(player);
        all.insert(all.end(), matrix.begin(), matrix.end());
        all.insert(all.end(), gem.begin(), gem.end());
        return all;
    }
};

class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("BRISEL_BENCH_DIR");
        std::string pattern =
            (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
             "brisel-bench-XXXXXX")
                .string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void BM_StoreFlushOfTheThreeRecords(benchmark::State& state) {
    BenchDir dir;
    eng::KeyValueStore store;
    if (!store.open(dir.file("UserDefault.sqlite"))) {
        state.SkipWithError("cannot open the store");
        return;
    }
    Records records;
    int round = 0;
    for (auto _ : state) {
        records.change(++round);
        store.setDataForKey("data", records.player.data(), records.player.size());
        store.setDataForKey("matrixdata", records.matrix.data(), records.matrix.size());
        store.setDataForKey("gemmatrixdata", records.gem.data(), records.gem.size());
        if (!store.flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreFlushOfTheThreeRecords)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same transaction on a rollback journal instead of the store's write-ahead log: what the
// choice of journal is worth.
void BM_SqliteRollbackJournalFlush(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_open(dir.file("journal.sqlite").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot set up the database");
        sqlite3_close(db);
        return;
    }
    Records records;
    int round = 0;
    for (auto _ : state) {
        records.change(++round);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const std::pair<const char*, const std::vector<uint8_t>*> rows[] = {
            {"data", &records.player},
            {"matrixdata", &records.matrix},
            {"gemmatrixdata", &records.gem}};
        for (const auto& [key, bytes] : rows) {
            sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_blob(upsert, 2, bytes->data(), static_cast<int>(bytes->size()),
                              SQLITE_STATIC);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteRollbackJournalFlush)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainFileWriteAndFsync(benchmark::State& state) {
    BenchDir dir;
    const std::string path = dir.file("records.bin");
    Records records;
    int round = 0;
    for (auto _ : state) {
        records.change(++round);
        auto bytes = records.joined();
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || !writeAll(fd, bytes) || fsync(fd) != 0) {
            state.SkipWithError("write failed");
            if (fd >= 0) close(fd);
            break;
        }
        close(fd);
    }
}
BENCHMARK(BM_PlainFileWriteAndFsync)->UseRealTime()->Unit(benchmark::kMillisecond);

// What a plain file needs to be as crash-safe as the store.
void BM_PlainFileReplacedAtomically(benchmark::State& state) {
    BenchDir dir;
    const std::string path = dir.file("records.bin");
    const std::string temporary = path + ".tmp";
    Records records;
    int round = 0;
    for (auto _ : state) {
        records.change(++round);
        auto bytes = records.joined();
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0 && writeAll(fd, bytes) && fsync(fd) == 0;
        if (fd >= 0) close(fd);
        ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
        int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        ok = ok && folder >= 0 && fsync(folder) == 0;
        if (folder >= 0) close(folder);
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_PlainFileReplacedAtomically)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
