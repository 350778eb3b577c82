// briselpuzzle: the game in a desktop window, or headless for automation (--help).

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "desktop/DesktopProgram.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded images (up to 6 MB each), their scaled copies and the frame snapshot are large
    // blocks freed at scene changes. glibc raises its mmap threshold to the size of the largest
    // mmapped block freed, so after the first scene change such blocks come from the heap, whose
    // freed middle is never returned. Fixed at 128 kB, each is mapped and unmapped on its own:
    // the tour of every screen peaks at 66.8 MB instead of 70.3 MB (docs/performance.md,
    // "Memory").
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return desktop::runProgram("briselpuzzle", args);
}
