#pragma once
// SDL_mixer, opened when the audio device is first opened rather than when the program starts:
// the library and the codecs it pulls in (FluidSynth with GLib, JACK, PulseAudio's client, Opus,
// Vorbis, ModPlug) cost every launch some twenty million instructions of loading and their
// constructors, before a first frame that plays nothing. The functions the audio engine calls
// are looked up once into a table; without the library (or one of them) one log line says why
// and the game goes on silent, as without an audio device. The web build links it instead.

#include <SDL_mixer.h>

#include <string>

#include "engine/platform/OpenedLibraries.h"

namespace eng {

// The name the dynamic loader is asked for, this platform's (engine/platform/OpenedLibraries.h).
inline constexpr const char* kMixerLibraryName = kOpenedLibraries.mixer;

// The functions used, each a member named as the function without its Mix_ prefix.
// clang-format off: one function a line (the formatter folds a list of calls unevenly).
#define BRISEL_MIXER_FUNCTIONS(X) \
    X(Init)                       \
    X(Quit)                       \
    X(OpenAudio)                  \
    X(CloseAudio)                 \
    X(QuerySpec)                  \
    X(AllocateChannels)           \
    X(LoadWAV)                    \
    X(QuickLoad_RAW)              \
    X(FreeChunk)                  \
    X(GetChunk)                   \
    X(PlayChannel)                \
    X(HaltChannel)                \
    X(GroupOldest)                \
    X(SetPanning)                 \
    X(Volume)                     \
    X(Pause)                      \
    X(Resume)                     \
    X(LoadMUS)                    \
    X(FreeMusic)                  \
    X(PlayMusic)                  \
    X(HaltMusic)                  \
    X(PauseMusic)                 \
    X(ResumeMusic)                \
    X(PlayingMusic)               \
    X(PausedMusic)                \
    X(VolumeMusic)
// clang-format on

struct MixerApi {
// `name` is a member's name, which cannot stand in parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define BRISEL_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    BRISEL_MIXER_FUNCTIONS(BRISEL_MIXER_MEMBER)
#undef BRISEL_MIXER_MEMBER
};

// Opens `library` and fills `api`; false, with the reason in `problem`, when it cannot. Nothing
// is logged here.
bool loadMixerApi(const char* library, MixerApi& api, std::string& problem);

// The table of kMixerLibraryName, opened on the first call; null, after one log line, when it
// cannot be had. Main thread (the audio engine's).
const MixerApi* mixerApi();

// The open table: only for code that runs while the audio device is open (it was opened through
// the table).
const MixerApi& mixer();

}  // namespace eng
