#pragma once
// The program's own resident memory, for the trace's "memory" events: read at a frame the run
// chooses, so that a long run yields the same number of samples on a fast machine and a slow one.

namespace desktop {

// Resident set size of this process in kB (from /proc/self/statm); -1 when it cannot be read.
long residentMemoryKb();

}  // namespace desktop
