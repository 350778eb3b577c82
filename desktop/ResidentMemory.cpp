/*
 * Reads the second number of /proc/self/statm, a count of pages, and turns it into kB.
 */
#include "desktop/ResidentMemory.h"

#include <unistd.h>

#include <cstdio>

namespace desktop {

long residentMemoryKb() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return -1;
    long totalPages = 0;
    long residentPages = 0;
    const int read = std::fscanf(file, "%ld %ld", &totalPages, &residentPages);
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (read != 2 || residentPages < 0 || pageSize <= 0) return -1;
    // With pages of 4096 bytes, 2500 resident pages give 2500 * 4 = 10000 kB.
    return residentPages * (pageSize / 1024);
}

}  // namespace desktop
