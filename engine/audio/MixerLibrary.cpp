/*
 * Fills a table of SDL_mixer function pointers on first use and hands that same table to later
 * callers. mixerApi() settles success or failure once per run, and mixer() dereferences its result
 * unchecked, so it needs a mixerApi() that returned non-null.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"

namespace eng {

bool loadMixerApi(const char* library, MixerApi& api, std::string& problem) {
    return loadFunctionTable(library, api, problem,
                             [](void* handle, MixerApi& found, std::string& why) {
                                 bool ok = true;
// The chain stops looking names up after the first failure, so `why` keeps the reason for that
// one.
#define BRISEL_MIXER_FIND(name) ok = ok && findFunction(handle, "Mix_" #name, found.name, why);
                                 BRISEL_MIXER_FUNCTIONS(BRISEL_MIXER_FIND)
#undef BRISEL_MIXER_FIND
                                 return ok;
                             });
}

const MixerApi* mixerApi() {
    // A null result is kept too, so a failed load is not tried again.
    static const MixerApi* const table = [] {
        static MixerApi api;
#if defined(__EMSCRIPTEN__)
        // A page cannot open libraries (dlopen aborts there): SDL_mixer is linked in.
#define BRISEL_MIXER_LINKED(name) api.name = &::Mix_##name;
        BRISEL_MIXER_FUNCTIONS(BRISEL_MIXER_LINKED)
#undef BRISEL_MIXER_LINKED
        return &api;
#endif
        std::string problem;
        if (loadMixerApi(kMixerLibraryName, api, problem)) return &api;
        log("AudioEngine: cannot load SDL_mixer (%s); no sound this run", problem.c_str());
        return static_cast<MixerApi*>(nullptr);
    }();
    return table;
}

const MixerApi& mixer() {
    return *mixerApi();
}

}  // namespace eng
