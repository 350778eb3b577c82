#include "social/PictureRetries.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "social/PictureFile.h"

namespace {

int64_t waitAfter(int failures) {
    if (failures <= PictureRetries::kFreeRetries) return 0;
    int64_t wait = PictureRetries::kFirstWaitSeconds;
    for (int i = PictureRetries::kFreeRetries + 1; i < failures; ++i) {
        wait *= 2;
        if (wait >= PictureRetries::kLongestWaitSeconds) break;
    }
    return std::min(wait, PictureRetries::kLongestWaitSeconds);
}

}  // namespace

void PictureRetries::load() {
    if (loaded_) return;
    loaded_ = true;
    std::ifstream in(path_);
    std::string line;
    int dropped = 0;
    while (std::getline(in, line) && entries_.size() < kMostRemembered) {
        std::istringstream fields(line);
        long long id = 0;
        long long last = 0;
        int failures = 0;
        std::string rest;
        if (!(fields >> id >> failures >> last) || (fields >> rest) || failures < 1) {
            ++dropped;
            continue;
        }
        entries_[id] = {failures, last};
    }
    if (dropped > 0) {
        eng::log("FacebookMgr::DownloadImage %s: %d line(s) that do not read were dropped",
                 path_.c_str(), dropped);
        changed_ = true;
    }
}

bool PictureRetries::mayTry(int64_t id, int64_t now) {
    load();
    auto found = entries_.find(id);
    if (found == entries_.end()) return true;
    const Entry& e = found->second;
    // A clock set back (a last failure in the future) makes no one wait for ever.
    if (now < e.last) return true;
    return now - e.last >= waitAfter(e.failures);
}

int PictureRetries::failures(int64_t id) {
    load();
    auto found = entries_.find(id);
    return found == entries_.end() ? 0 : found->second.failures;
}

void PictureRetries::failed(int64_t id, int64_t now) {
    load();
    Entry& e = entries_[id];
    e.failures = std::min(e.failures + 1, 1000);
    e.last = now;
    changed_ = true;
    if (entries_.size() > kMostRemembered) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
            return a.second.last < b.second.last;
        });
        entries_.erase(oldest);
    }
}

void PictureRetries::succeeded(int64_t id) {
    load();
    if (entries_.erase(id) > 0) changed_ = true;
}

bool PictureRetries::save() {
    if (!changed_) return true;
    std::ostringstream text;
    for (const auto& [id, e] : entries_) text << id << ' ' << e.failures << ' ' << e.last << '\n';
    // The same way a picture is stored: whole or not at all, never through a planted link.
    PictureWrite written = writePictureFile(path_, text.str());
    if (!written.error.empty()) {
        eng::log("FacebookMgr::DownloadImage cannot keep the failed downloads in %s: %s",
                 path_.c_str(), written.error.c_str());
        return false;
    }
    changed_ = false;
    return true;
}
