#pragma once
// Opening and closing SDL's audio and the mixer. When no real device can be opened the dummy
// driver is used: nothing is heard, but files are still decoded and channels still run.

#include <cstdint>
#include <string>

namespace eng {

struct OutputFormat {
    int frequency = 0;
    uint16_t format = 0;  // SDL audio format of decoded chunks
    int channels = 0;
};

// True when the mixer is open (on a real device or the dummy driver); logs what it chose. Opens
// SDL_mixer itself on the first call (MixerLibrary.h); false without it.
bool openAudioDevice(OutputFormat& output, std::string& driver);
void closeAudioDevice();

}  // namespace eng
