/*
 * Checks that SDL_mixer's functions can be loaded by name into a table at run time, and what a
 * failed load leaves behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/MixerLibrary.h"

namespace {

// The installed library yields every function the engine calls, and they are SDL_mixer's own
// (the ones this test program links).
TEST(MixerLibrary, TheInstalledLibraryYieldsEveryFunction) {
    eng::MixerApi api;
    std::string problem;
    ASSERT_TRUE(eng::loadMixerApi(eng::kMixerLibraryName, api, problem)) << problem;
#define BRISEL_EXPECT_SAME(name) \
    EXPECT_EQ(reinterpret_cast<void*>(api.name), reinterpret_cast<void*>(&::Mix_##name)) << #name;
    // The list macro applies the check to each function it names, so a function added to the list
    // is covered here too.
    BRISEL_MIXER_FUNCTIONS(BRISEL_EXPECT_SAME)
#undef BRISEL_EXPECT_SAME
    EXPECT_EQ(eng::mixerApi(), &eng::mixer());
}

TEST(MixerLibrary, AMissingLibraryOrFunctionLeavesNoTable) {
    struct Case {
        const char* library;
        const char* reason;
    };
    // The first case fails on opening the library. The second opens the C maths library and fails
    // on the first function looked up.
    for (const Case& c : {Case{"libbrisel-absent-mixer.so.0", "libbrisel-absent-mixer.so.0"},
                          Case{"libm.so.6", "libm.so.6: no function Mix_Init"}}) {
        SCOPED_TRACE(c.library);
        eng::MixerApi api;
        std::string problem;
        EXPECT_FALSE(eng::loadMixerApi(c.library, api, problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(api.OpenAudio, nullptr);
    }
}

}  // namespace
