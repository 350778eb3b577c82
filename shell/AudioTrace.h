#pragma once
// Connects the audio engine's listener to the trace: every effect, music start and stop and
// volume change becomes a trace line. Null disconnects.

namespace shell {

class TraceWriter;

void traceAudio(TraceWriter* trace);

}  // namespace shell
