#pragma once
// The engine's platform layer, part one: the file names of the libraries the engine opens itself
// (dlopen) rather than links, which differ by platform. A Linux system installs a library under
// its soname, the runtime package's versioned name (Debian's libcurl4 and libsdl2-mixer-2.0-0).
// An Android app carries its libraries in the package's lib/<abi>/ folder, from which the
// installer extracts only files named lib*.so: there each is built, packed and opened under its
// unversioned name. Depends on nothing; no globals but the constant table.

namespace eng {

enum class Platform { Linux, Android };

#if defined(__ANDROID__)
inline constexpr Platform kThisPlatform = Platform::Android;
#else
inline constexpr Platform kThisPlatform = Platform::Linux;
#endif

struct OpenedLibraries {
    const char* curl;   // libcurl, at the first HTTP transfer (engine/net/CurlLibrary.h)
    const char* mixer;  // SDL_mixer, when the audio device opens (engine/audio/MixerLibrary.h)
};

constexpr OpenedLibraries openedLibrariesOf(Platform platform) {
    switch (platform) {
        case Platform::Android:
            return {"libcurl.so", "libSDL2_mixer.so"};
        case Platform::Linux:
            break;
    }
    return {"libcurl.so.4", "libSDL2_mixer-2.0.so.0"};
}

inline constexpr OpenedLibraries kOpenedLibraries = openedLibrariesOf(kThisPlatform);

}  // namespace eng
