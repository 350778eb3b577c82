#include "desktop/FrameCpuClock.h"

#include <sys/resource.h>

#include <ctime>

namespace desktop {

long threadCpuNs() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return -1;
    return long(now.tv_sec) * 1000000000L + long(now.tv_nsec);
}

long threadPageFaults() {
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return -1;
    return usage.ru_minflt + usage.ru_majflt;
}

void FrameCpuClock::start(std::uint64_t drawn) {
    startedFaults_ = threadPageFaults();
    startedNs_ = threadCpuNs();
    drawnBefore_ = drawn;
}

std::optional<FrameCpuClock::Cost> FrameCpuClock::finish(std::uint64_t drawn) const {
    if (drawn == drawnBefore_ || startedNs_ < 0) return std::nullopt;
    const long now = threadCpuNs();
    if (now < startedNs_) return std::nullopt;
    const long faults = threadPageFaults();
    return Cost{(now - startedNs_ + 500) / 1000,
                faults >= 0 && startedFaults_ >= 0 ? faults - startedFaults_ : -1};
}

}  // namespace desktop
