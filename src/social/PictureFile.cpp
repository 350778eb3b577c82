#include "social/PictureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/FileUtils.h"

std::string temporaryPicturePath(const std::string& path) {
    return path + ".download";
}

namespace {

// Made new: O_EXCL refuses any name that exists (a link included, dangling or not), so after
// taking away what was there the file opened is the one just made. unlink takes away a link,
// never what it points to; a folder in the way stays, and the open then fails.
int createNew(const std::string& path) {
    ::unlink(path.c_str());  // nothing there, or a folder: the open then says what is wrong
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

}  // namespace

PictureWrite writePictureFile(const std::string& path, std::string_view bytes) {
    PictureWrite result;
    const std::string temporary = temporaryPicturePath(path);
    const int fd = createNew(temporary);
    if (fd < 0) {
        result.error = std::string("cannot create the file: ") + std::strerror(errno);
        return result;
    }
    result.handle = static_cast<unsigned>(fd);
    // One write: the bytes are a picture's, which the download's limit keeps to a few kilobytes.
    bool good = eng::FileUtils::writeAll(fd, bytes);
    const int writeError = errno;
    good = ::close(fd) == 0 && good;
    if (!good) {
        result.error = std::string("cannot write the file: ") + std::strerror(writeError);
        ::unlink(temporary.c_str());
        return result;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        result.error = std::string("cannot put the file in place: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
    }
    return result;
}

long fileSizeOnDisk(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return 0;
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    // ftell answers -1 when it fails, which counts as 0 here.
    return size < 0 ? 0 : size;
}

bool looksLikePicture(std::string_view bytes) {
    auto startsWith = [bytes](std::string_view magic) {
        return bytes.size() >= magic.size() && bytes.substr(0, magic.size()) == magic;
    };
    return startsWith("\xFF\xD8\xFF") || startsWith("\x89PNG");
}
