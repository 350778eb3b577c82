#pragma once
// Storing a downloaded profile picture so that a picture file is either whole or not there: the
// bytes go to a temporary file beside it, which replaces the picture only once it is completely
// written. A write that fails half-way (a full disk, the app killed) leaves no picture behind,
// so the next download fetches it again instead of keeping a broken one for good.

#include <cstdint>
#include <string>

struct PictureWrite {
    unsigned handle = 0;  // a value of the file handle written through, for the log
    std::string error;    // empty when the picture is in place
};

PictureWrite writePictureFile(const std::string& path, const std::string& bytes);

// The temporary name a picture is written under before it takes its place.
std::string temporaryPicturePath(const std::string& path);

// Size of the file on disk; 0 when it cannot be opened.
long fileSizeOnDisk(const std::string& path);
