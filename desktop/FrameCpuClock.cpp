#include "desktop/FrameCpuClock.h"

#include <ctime>

namespace desktop {

long threadCpuNs() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return -1;
    return long(now.tv_sec) * 1000000000L + long(now.tv_nsec);
}

void FrameCpuClock::start(std::uint64_t drawn) {
    startedNs_ = threadCpuNs();
    drawnBefore_ = drawn;
}

std::optional<long> FrameCpuClock::finish(std::uint64_t drawn) const {
    if (drawn == drawnBefore_ || startedNs_ < 0) return std::nullopt;
    const long now = threadCpuNs();
    if (now < startedNs_) return std::nullopt;
    return (now - startedNs_ + 500) / 1000;
}

}  // namespace desktop
