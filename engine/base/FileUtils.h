#pragma once
// Where files are: the content root and its ordered search folders, and the writable directory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // Folder that relative search paths are taken from (default: the current directory).
    void setContentRoot(const std::string& root);
    const std::string& contentRoot() const { return contentRoot_; }

    // Replaces the search folders; searched in this order. Relative folders are under the content
    // root; a folder that does not exist is simply not found in.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of a content name: the first search folder holding it, else the content root,
    // else the name itself when it is an existing path. Empty when it is found nowhere.
    std::string fullPathForFilename(const std::string& name) const;

    bool isFileExist(const std::string& nameOrPath) const;

    // Whole file, by content name or path; nullopt when it cannot be read.
    std::optional<std::string> readFile(const std::string& nameOrPath) const;
    // Whole file at exactly this path, with no search; safe on any thread (the search folders
    // belong to the main thread). Nullopt when it cannot be read.
    static std::optional<std::string> readFileAtPath(const std::string& path);
    // Writes all of the bytes to an open descriptor, going on after a write cut short or
    // interrupted by a signal. False at the first error (errno says which); safe on any thread.
    static bool writeAll(int descriptor, std::string_view bytes);

    // Writable directory, always ending in '/'. Created when set.
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return writablePath_; }

    // For tests: the settings of a program that has set none (the current directory as content
    // root and writable directory, no search folders).
    void reset();

private:
    FileUtils();
    std::string contentRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace eng
