// The platform layer's names of the libraries the engine opens itself: on Linux the sonames of
// the very libraries this build was made against (read from them when the build was set up, for
// whichever processor it targets), on Android names an app package can carry at all.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/platform/OpenedLibraries.h"

namespace {

TEST(OpenedLibraries, LinuxNamesAreTheSonamesOfTheLibrariesBuiltAgainst) {
    static_assert(eng::kThisPlatform == eng::Platform::Linux);
    const eng::OpenedLibraries onLinux = eng::openedLibrariesOf(eng::Platform::Linux);
    EXPECT_STREQ(onLinux.curl, BRISEL_CURL_SONAME);
    EXPECT_STREQ(onLinux.mixer, BRISEL_MIXER_SONAME);
    EXPECT_STREQ(eng::kOpenedLibraries.curl, onLinux.curl);
    EXPECT_STREQ(eng::kOpenedLibraries.mixer, onLinux.mixer);
}

// The installer takes from lib/<abi>/ only files named lib*.so: a versioned soname would never
// reach the phone, and the game would run without sound and without profile pictures.
TEST(OpenedLibraries, AndroidNamesAreOnesAnAppPackageCarries) {
    const std::regex packable("lib[A-Za-z0-9_+-]+\\.so");
    const eng::OpenedLibraries onAndroid = eng::openedLibrariesOf(eng::Platform::Android);
    for (const char* name : {onAndroid.curl, onAndroid.mixer}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::regex_match(name, packable));
    }
    EXPECT_STRNE(onAndroid.curl, onAndroid.mixer);
}

}  // namespace
