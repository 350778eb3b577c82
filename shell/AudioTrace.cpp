/*
 * Translates audio engine events into trace lines, with one listener that picks the form of the
 * line by event kind.
 */
#include "shell/AudioTrace.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioEvent.h"
#include "shell/TraceWriter.h"

namespace shell {

// The listener keeps the bare `trace` pointer and does not own it. The writer must therefore stay
// alive until this is called again with null or with another writer.
void traceAudio(TraceWriter* trace) {
    auto& audio = eng::AudioEngine::instance();
    if (!trace) {
        audio.setListener(nullptr);
        return;
    }
    audio.setListener([trace](const eng::AudioEvent& e) {
        using Kind = eng::AudioEventKind;
        switch (e.kind) {
            case Kind::Effect:
                // audible: false when the file could not be played (missing, undecodable).
                trace->write("sound", {{"file", e.file}, {"audible", e.audible}});
                break;
            case Kind::Music:
                trace->write("music", {{"file", e.file}, {"loop", e.loop}, {"audible", e.audible}});
                break;
            case Kind::MusicStop:
                trace->musicStop();
                break;
            case Kind::MusicVolume:
                trace->volume("music", e.value);
                break;
            case Kind::EffectsVolume:
                trace->volume("effects", e.value);
                break;
            case Kind::EffectStop:
                // The id tells which playing effect was stopped, as the event name alone cannot.
                trace->write(eng::audioEventName(e.kind), {{"id", e.id}});
                break;
            // A new event kind also lands here and is written under its name alone, without its
            // values.
            default:
                // Pauses and resumes: "music-pause", "sounds-resume", ...
                trace->write(eng::audioEventName(e.kind));
                break;
        }
    });
}

}  // namespace shell
