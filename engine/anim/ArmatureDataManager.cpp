/*
 * Keeps one parsed ArmatureData per armature name and hands out shared pointers to it. Synchronous
 * and asynchronous loads both end in accept on the calling or main thread, while the worker
 * handles only its own Job and parse results, so loaded_ has no lock. A generation number stamped
 * on each asynchronous request lets clear disown answers still under way. Image paths are cached
 * beside the data and hold only for the folders they were found with.
 */
#include "engine/anim/ArmatureDataManager.h"

#include "engine/base/EngineContext.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace eng {

ArmatureDataManager& ArmatureDataManager::instance() {
    return EngineContext::current().service<ArmatureDataManager>(
        EngineService::ArmatureDataManager, [] { return new ArmatureDataManager; },
        [](ArmatureDataManager& manager) { manager.clear(); },
        [](ArmatureDataManager* manager) { delete manager; });
}

// The worker queue builds the main-thread queue it posts into before this manager, so that
// queue outlives it.
ArmatureDataManager::ArmatureDataManager() = default;

ArmatureDataManager::~ArmatureDataManager() = default;

// Only the last extension goes: "a/b.c.json" gives "b.c", while ".json" stays ".json". Files with
// the same base name in different folders share one key.
std::string ArmatureDataManager::armatureNameOf(const std::string& file) {
    size_t slash = file.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Warnings are logged whether or not there is data. The key comes from the file name, not from the
// name inside the data, because the already-loaded checks derive it the same way.
bool ArmatureDataManager::accept(const std::string& file, std::shared_ptr<const ArmatureData> data,
                                 const std::string& error,
                                 const std::vector<std::string>& warnings) {
    for (const auto& w : warnings) log("Armature: %s: %s", file.c_str(), w.c_str());
    if (!data) {
        log("Armature: cannot load %s: %s", file.c_str(), error.c_str());
        return false;
    }
    std::string name = armatureNameOf(file);
    if (data->name != name)
        log("Armature: %s names itself \"%s\"; known as \"%s\"", file.c_str(), data->name.c_str(),
            name.c_str());
    // A sync load may have won the race; the first data stays, so live armatures agree.
    loaded_.emplace(name, std::move(data));
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    // Tested before the path is resolved, so a loaded name answers true even if its file can no
    // longer be found.
    if (loaded_.count(armatureNameOf(file))) return true;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("Armature: cannot load %s: file not found", file.c_str());
        return false;
    }
    auto text = FileUtils::readFileAtPath(path);
    if (!text) {
        log("Armature: cannot load %s: cannot read %s", file.c_str(), path.c_str());
        return false;
    }
    std::string error;
    std::vector<std::string> warnings;
    auto data = parseArmatureData(*text, error, warnings);
    return accept(file, std::move(data), error, warnings);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file,
                                                   std::function<void(bool)> done) {
    // Search paths belong to the main thread: resolve here, read and parse on the worker.
    Job job{file, FileUtils::instance().fullPathForFilename(file), std::move(done), generation_};
    worker_.post([this, job = std::move(job)]() mutable { loadOnWorker(std::move(job)); });
}

// Runs on the worker, so it leaves generation_ and loaded_ alone; a failure only fills `error`,
// and accept logs it later on the main thread.
void ArmatureDataManager::loadOnWorker(Job job) {
    std::shared_ptr<const ArmatureData> data;
    std::string error;
    std::vector<std::string> warnings;
    if (job.path.empty()) {
        error = "file not found";
    } else if (auto text = FileUtils::readFileAtPath(job.path)) {
        data = parseArmatureData(*text, error, warnings);
    } else {
        error = "cannot read " + job.path;
    }
    postToMainThread([this, job = std::move(job), data = std::move(data), error = std::move(error),
                      warnings = std::move(warnings)]() mutable {
        if (job.generation != generation_) return;  // asked before a clear
        // Looked up again because another load may have finished since the request; the answer is
        // then true even if this read or parse failed.
        bool ok = loaded_.count(armatureNameOf(job.file)) != 0 ||
                  accept(job.file, std::move(data), error, warnings);
        if (job.done) job.done(ok);
    });
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(
    const std::string& name) const {
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    loaded_.erase(armatureNameOf(file));
}

void ArmatureDataManager::clear() {
    // Answers already handed to the main thread are recognised by their generation and dropped.
    worker_.discardPending();
    // A job the worker has already started still carries the old number, say 0 against 1 now, so
    // its answer is dropped on arrival.
    ++generation_;
    loaded_.clear();
    imagePaths_.clear();
}

bool ArmatureDataManager::imagePathsCurrent() const {
    const FileUtils& files = FileUtils::instance();
    return files.searchPaths() == imageSearchPaths_ && files.contentRoot() == imageContentRoot_;
}

// The pointer refers into imagePaths_ and lasts only until that map is cleared, either by clear or
// by rememberImagePath after a folder change.
const std::string* ArmatureDataManager::imagePath(const std::string& image) const {
    if (!imagePathsCurrent()) return nullptr;
    auto it = imagePaths_.find(image);
    return it == imagePaths_.end() ? nullptr : &it->second;
}

// Old entries must go before the new folders are recorded, or imagePathsCurrent would vouch for
// paths found under the previous ones.
void ArmatureDataManager::rememberImagePath(const std::string& image, const std::string& path) {
    if (!imagePathsCurrent()) {
        const FileUtils& files = FileUtils::instance();
        imagePaths_.clear();
        imageSearchPaths_ = files.searchPaths();
        imageContentRoot_ = files.contentRoot();
    }
    imagePaths_[image] = path;
}

}  // namespace eng
