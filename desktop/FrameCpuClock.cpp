/*
 * Measures the processor time and page faults the calling thread spends between a start and a
 * finish call. Both calls must come from the same thread, since the counters belong to it, and the
 * renderer's frame counters tell whether anything was drawn between them.
 */
#include "desktop/FrameCpuClock.h"

#include <sys/resource.h>

#include <ctime>

#include "engine/sdl/SdlRenderer.h"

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

void FrameCpuClock::start(const eng::SdlRenderer& renderer) {
    drawnBefore_ = renderer.framesDrawn();
    inFullBefore_ = renderer.framesDrawnInFull();
    startedFaults_ = threadPageFaults();
    // Read last here and first in finish, so the other readings stay outside the measured span.
    startedNs_ = threadCpuNs();
}

std::optional<FrameCpuClock::Cost> FrameCpuClock::finish(const eng::SdlRenderer& renderer) const {
    const long now = threadCpuNs();
    if (renderer.framesDrawn() == drawnBefore_ || startedNs_ < 0) return std::nullopt;
    if (now < startedNs_) return std::nullopt;
    const long faults = threadPageFaults();
    // Adding 500 rounds to the nearest microsecond: 1499 ns gives 1, 1500 ns gives 2.
    return Cost{(now - startedNs_ + 500) / 1000,
                faults >= 0 && startedFaults_ >= 0 ? faults - startedFaults_ : -1,
                renderer.framesDrawnInFull() != inFullBefore_};
}

}  // namespace desktop
