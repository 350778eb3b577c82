#pragma once
// What the audio engine reports to its listener: every call, whether or not a sound came of it
// (the desktop trace writes these; tests check them).

#include <string>

namespace eng {

enum class AudioEventKind {
    Effect,         // playEffect: file, loop, pitch, pan, gain; id of the playing effect
    EffectStop,     // stopEffect: id
    EffectsPause,   // pauseAllEffects
    EffectsResume,  // resumeAllEffects
    EffectsStop,    // stopAllEffects
    EffectsVolume,  // setEffectsVolume: value
    Music,          // playBackgroundMusic: file, loop
    MusicStop,      // stopBackgroundMusic
    MusicPause,     // pauseBackgroundMusic
    MusicResume,    // resumeBackgroundMusic
    MusicVolume,    // setBackgroundMusicVolume: value
};

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Effect;
    std::string file;  // as the caller named it
    bool loop = false;
    float value = 0;  // the volume (after clamping to 0..1) for the volume events
    float pitch = 1;
    float pan = 0;
    float gain = 1;
    int id = 0;            // effect id; -1 when the effect could not be played
    bool audible = false;  // a sound really started (false when muted by a missing file etc.)
};

// "sound", "music", "music-stop", "volume", ... for traces.
const char* audioEventName(AudioEventKind kind);

}  // namespace eng
