#pragma once
// The loaded skeletal-animation data, by armature name ("MK_xc01" from "MK_xc01.ExportJson").
// Main thread only, except that asynchronous loads read and parse on a worker thread of their own
// and hand the result back through the main-thread queue.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/base/WorkerQueue.h"

namespace eng {

class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();

    // Reads and parses the file now. False (and a log line naming the file) when it cannot be
    // read or parsed. Loading a file that is already loaded does nothing and answers true.
    bool addArmatureFileInfo(const std::string& file);

    // Reads and parses on the worker; `done` (optional) runs on the main thread, at the start of a
    // frame, with whether the data is now loaded. Requests complete in the order they were made.
    void addArmatureFileInfoAsync(const std::string& file, std::function<void(bool)> done = {});

    // Null when no data of that name is loaded.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

    // Forgets the data of the file (armatures already built keep theirs).
    void removeArmatureFileInfo(const std::string& file);
    // For tests: forgets everything, and drops the asynchronous loads not yet answered (their
    // `done` never runs).
    void clear();

    // "dir/MK_xc01.ExportJson" -> "MK_xc01".
    static std::string armatureNameOf(const std::string& file);

    // Where a bone image was found, so that the armatures made after the first (the dozens of
    // bursts of one clear) find its texture without searching the folders again. Null when not
    // known, or when the search folders or the content root changed since.
    const std::string* imagePath(const std::string& image) const;
    void rememberImagePath(const std::string& image, const std::string& path);

    ~ArmatureDataManager();

private:
    ArmatureDataManager();
    struct Job {
        std::string file;
        std::string path;  // resolved on the main thread; empty when not found
        std::function<void(bool)> done;
        unsigned generation = 0;  // answered only while it is still the manager's
    };
    void loadOnWorker(Job job);
    // Main thread: stores parsed data (or logs why there is none).
    bool accept(const std::string& file, std::shared_ptr<const ArmatureData> data,
                const std::string& error, const std::vector<std::string>& warnings);

    // Whether imagePaths_ were found with the search folders and content root set now.
    bool imagePathsCurrent() const;

    std::map<std::string, std::shared_ptr<const ArmatureData>> loaded_;
    std::unordered_map<std::string, std::string> imagePaths_;
    std::vector<std::string> imageSearchPaths_;  // what imagePaths_ were found with
    std::string imageContentRoot_;
    unsigned generation_ = 0;  // one more at every clear

    // Last, so it is joined before the loaded data goes.
    WorkerQueue worker_;
};

}  // namespace eng
