#pragma once
// Storing a downloaded profile picture so that a picture file is either whole or not there: the
// bytes go to a temporary file beside it, which replaces the picture only once it is completely
// written. A write that fails half-way (a full disk, the app killed) leaves no picture behind,
// so the next download fetches it again instead of keeping a broken one for good.
//
// The temporary file is always made new: whatever lies at its name (a file left by a run that
// was killed, a link planted there) is taken away first, never written through, so a download
// cannot write anywhere but into the data folder. The rename that puts the picture in place
// replaces the name itself (a link at the picture's name, not what it points to).

#include <cstdint>
#include <string>
#include <string_view>

struct PictureWrite {
    unsigned handle = 0;  // a value of the file handle written through, for the log
    std::string error;    // empty when the picture is in place
};

PictureWrite writePictureFile(const std::string& path, std::string_view bytes);

// The temporary name a picture is written under before it takes its place.
std::string temporaryPicturePath(const std::string& path);

// Size of the file on disk; 0 when it cannot be opened.
long fileSizeOnDisk(const std::string& path);

// Whether the bytes begin as a JPEG (FF D8 FF) or a PNG (89 'P' 'N' 'G') file does: what a
// picture server sends. An HTML page, a JSON error or a compressed stream is none of them.
bool looksLikePicture(std::string_view bytes);
