#pragma once
// Connects the audio engine's listener to the trace: every effect, music start and stop and
// volume change becomes a trace line. Null disconnects.

namespace desktop {

class TraceWriter;

void traceAudio(TraceWriter* trace);

}  // namespace desktop
