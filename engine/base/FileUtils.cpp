/*
 * Turns content names into paths and reads or writes whole blocks of bytes, on settings held by
 * the instance that the current engine context hands out. A relative name goes through
 * fullPathForFilename, which tries the search folders, then the content root, then the current
 * directory; isFileExist and readFile both rest on it, and readFile passes the path it finds to
 * readFileAtPath. The two static functions use none of the settings.
 */
#include "engine/base/FileUtils.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/EngineContext.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace eng {

FileUtils& FileUtils::instance() {
    return EngineContext::current().service<FileUtils>(
        EngineService::FileUtils, [] { return new FileUtils; },
        [](FileUtils& utils) { utils.reset(); }, [](FileUtils* utils) { delete utils; });
}

FileUtils::FileUtils() {
    reset();
}

void FileUtils::reset() {
    contentRoot_ = ".";
    searchPaths_.clear();
    writablePath_ = "./";
}

void FileUtils::setContentRoot(const std::string& root) {
    contentRoot_ = root.empty() ? std::string(".") : root;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

static bool isRegularFile(const fs::path& p) {
    // With an error code passed in, a missing file or a refused lookup gives false instead of
    // throwing, so the search moves on to the next folder.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    fs::path asGiven(name);
    if (asGiven.is_absolute()) return isRegularFile(asGiven) ? name : std::string();
    for (const auto& folder : searchPaths_) {
        // With root "data", folder "ui" and name "a.png", the candidate is "data/ui/a.png"; an
        // absolute folder ignores the root.
        fs::path base =
            fs::path(folder).is_absolute() ? fs::path(folder) : fs::path(contentRoot_) / folder;
        fs::path candidate = base / name;
        if (isRegularFile(candidate)) return candidate.string();
    }
    fs::path atRoot = fs::path(contentRoot_) / name;
    if (isRegularFile(atRoot)) return atRoot.string();
    if (isRegularFile(asGiven)) return name;
    return {};
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
    return !fullPathForFilename(nameOrPath).empty();
}

std::optional<std::string> FileUtils::readFile(const std::string& nameOrPath) const {
    std::string path = fullPathForFilename(nameOrPath);
    if (path.empty()) return std::nullopt;
    return readFileAtPath(path);
}

std::optional<std::string> FileUtils::readFileAtPath(const std::string& path) {
    // A folder opens as a stream that reads as empty: not a file that can be read.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buffer.str();
}

bool FileUtils::writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A zero result counts as failure too, since retrying without progress could loop forever.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string path = dir.empty() ? std::string("./") : dir;
    if (path.back() != '/') path += '/';
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        log("FileUtils: cannot create writable directory %s: %s", path.c_str(),
            ec.message().c_str());
    // Stored even when the directory could not be created; the failure is only logged.
    writablePath_ = path;
}

}  // namespace eng
