#pragma once
// The remembered failures of picture downloads, so that a server that keeps failing (an error
// page, an answer past the size limit, something that is not a picture) is not asked again at
// every launch forever. Per person: how many downloads in a row failed and when the last one did.
// The first failures are retried at the next ask, as a passing network fault deserves; after
// that the person waits an hour, then twice as long after each further failure, a week at most.
//
// Kept in a small text file of the writable folder, one line a person: "<id> <failures> <time of
// the last failure, seconds since 1970>". Written whole (a new file renamed over the old), only
// when something changed and no download is under way; a line that does not read is dropped.

#include <cstdint>
#include <map>
#include <string>

class PictureRetries {
public:
    static constexpr int kFreeRetries = 2;
    static constexpr int64_t kFirstWaitSeconds = 60 * 60;
    static constexpr int64_t kLongestWaitSeconds = 7 * 24 * 60 * 60;
    // Remembered people at most (the oldest failures are forgotten first).
    static constexpr size_t kMostRemembered = 10000;
    static constexpr const char* kFileName = "pictures.retry";

    // `path`: the record's file; read at the first question.
    explicit PictureRetries(std::string path) : path_(std::move(path)) {}

    // Whether a download of this person's picture may be tried at `now`.
    bool mayTry(int64_t id, int64_t now);
    // Failures in a row so far.
    int failures(int64_t id);
    void failed(int64_t id, int64_t now);
    void succeeded(int64_t id);

    // Writes the record if it changed; false (logged) when it cannot.
    bool save();

private:
    struct Entry {
        int failures = 0;
        int64_t last = 0;
    };
    void load();

    std::string path_;
    bool loaded_ = false;
    bool changed_ = false;
    std::map<int64_t, Entry> entries_;
};
