/*
 * Writes a picture's bytes under a temporary name and renames it to the final one only after
 * write, flush and close have all succeeded. Each failure sets the error text, and those after
 * opening also remove the temporary file.
 */
#include "social/PictureFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string temporaryPicturePath(const std::string& path) {
    return path + ".download";
}

PictureWrite writePictureFile(const std::string& path, const std::string& bytes) {
    PictureWrite result;
    const std::string temporary = temporaryPicturePath(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb+");
    if (file == nullptr) {
        result.error = std::string("cannot create the file: ") + std::strerror(errno);
        return result;
    }
    result.handle = static_cast<unsigned>(reinterpret_cast<uintptr_t>(file));
    bool good = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before "&& good" so that it runs even after a failed write; the close below
    // does the same, so the file is closed on every path.
    good = std::fflush(file) == 0 && good;
    const int writeError = errno;
    good = std::fclose(file) == 0 && good;
    if (!good) {
        result.error = std::string("cannot write the file: ") + std::strerror(writeError);
        std::remove(temporary.c_str());
        return result;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        result.error = std::string("cannot put the file in place: ") + std::strerror(errno);
        std::remove(temporary.c_str());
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
