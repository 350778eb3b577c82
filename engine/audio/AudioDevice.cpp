/*
 * Brings up SDL's audio subsystem and the mixer together, first on the driver SDL picks and, if
 * that fails, on its dummy one. The caller's format is read back from the mixer after opening, not
 * copied from the request. Closing undoes the same steps in reverse: mixer device, decoders, then
 * the subsystem.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/MixerLibrary.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr int kMixChannels = 16;

bool openMixer(OutputFormat& output) {
    if (mixer().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    mixer().QuerySpec(&output.frequency, &output.format, &output.channels);
    mixer().AllocateChannels(kMixChannels);
    return true;
}

bool openWith(OutputFormat& output) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (openMixer(output)) return true;
    // Without this the subsystem stays up on the first driver, and a second SDL_InitSubSystem
    // would only count another use instead of reading the new driver hint.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

bool openAudioDevice(OutputFormat& output, std::string& driver) {
    if (!mixerApi()) return false;  // it said why
    // Missing MP3 support is only logged; other formats can still play.
    if ((mixer().Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log("AudioEngine: no MP3 decoder: %s", Mix_GetError());
    if (!openWith(output)) {
        log("AudioEngine: no audio device (%s); continuing silently on the dummy driver",
            SDL_GetError());
        // Override: a plain hint loses to an SDL_AUDIODRIVER naming the driver that just failed.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openWith(output)) {
            log("AudioEngine: cannot open even the dummy audio driver: %s", SDL_GetError());
            mixer().Quit();
            return false;
        }
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    return true;
}

void closeAudioDevice() {
    mixer().CloseAudio();
    mixer().Quit();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace eng
