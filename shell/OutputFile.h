#pragma once
// The files a user names for the program to write (--trace, --dump-state, --screenshot), and how
// each kind of thing found at such a path is written, so that no output ever replaces what is
// not an ordinary file:
//
//   nothing there, or a regular file   a new file is made beside it (a fresh name, created with
//                                      O_EXCL, so a planted link cannot redirect it) and renamed
//                                      onto the path: a reader sees the old file or the new one,
//                                      never half of one; a replaced file keeps its mode
//   a link to a regular file           the same, onto the file the link points at: the link stays
//   a character device, a FIFO         written into directly, as it is (/dev/null, a terminal, a
//   (or a link to one)                 pipe another program reads); never replaced. A FIFO that
//                                      nobody reads is an error, not a wait
//   /dev/stdout, /dev/stderr,          the program's own open descriptor N, written at its place
//   /dev/fd/N, /proc/self/fd/N         (so "--dump-state /dev/stdout > out" ends up in out)
//   anything else                      refused: a folder, a socket, a block device, a link to
//                                      nothing or a loop of links, a path whose folder is missing
//
// The kind is looked at before the run (planOutput: a refusal stops the run with status 2) and
// again when the file is written, as the path may have changed in the meantime.

#include <string>
#include <string_view>

namespace shell {

enum class OutputWay { Replace, Direct, Descriptor, Refused };

struct OutputPlan {
    OutputWay way = OutputWay::Refused;
    // Replace: the file renamed onto (a link's own target); Direct: the path opened.
    std::string target;
    int descriptor = -1;  // Descriptor
    std::string problem;  // Refused: what is wrong, e.g. "it is a directory"
};

OutputPlan planOutput(const std::string& path);

// One output being written. For a file written by rename, the new file takes the path at
// finish(), or at once with publish() (the trace: a reader follows it as it grows).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // an unfinished new file is removed, the path left as it was
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, with the reason in `problem`, when the path cannot be written.
    bool open(const std::string& path, std::string& problem);
    bool isOpen() const { return fd_ >= 0; }
    // Renames the new file onto the path now; nothing to do for the other kinds.
    bool publish(std::string& problem);
    // All of the bytes, or false.
    bool write(std::string_view bytes);
    // Publishes (if not yet done) and closes; false when anything written was lost.
    bool finish(std::string& problem);
    // Closes without publishing: a new file not yet published is removed.
    void abandon();

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string temporary_;  // the new file, until it is renamed onto target_
    std::string target_;
};

// Writes all of `bytes` to the path as above; false, and why, when it cannot.
bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& problem);

}  // namespace shell
