#pragma once
// The main thread's processor time of each presented frame, for the trace's "frame-cpu" events
// (--trace-frame-cpu), with its page faults: what a player's frame costs where it is shown, a
// window's included, and read by the same clock on a loaded machine and an idle one (time the
// thread did not run is not counted).

#include <cstdint>
#include <optional>

namespace eng {
class SdlRenderer;
}

namespace desktop {

class FrameCpuClock {
public:
    // Before the frame's step, with the renderer that draws it.
    void start(const eng::SdlRenderer& renderer);
    struct Cost {
        long microseconds;
        long pageFaults;   // the thread's, -1 when they cannot be read
        bool drawnInFull;  // not started from the still part of earlier frames
    };
    // After it: the step's processor time and page faults when it drew and showed a frame,
    // nothing when the frame was not drawn again (nothing moved) or the clock cannot be read.
    std::optional<Cost> finish(const eng::SdlRenderer& renderer) const;

private:
    long startedNs_ = -1;
    long startedFaults_ = -1;
    std::uint64_t drawnBefore_ = 0;
    std::uint64_t inFullBefore_ = 0;
};

// This thread's processor time in nanoseconds; -1 when it cannot be read.
long threadCpuNs();
// This thread's page faults so far (memory touched for the first time); -1 when unknown.
long threadPageFaults();

}  // namespace desktop
