// Compiled as for Android (tests/android/CMakeLists.txt): the platform layer picks the Android
// names there, and the Java bridge's VM type is the NDK's.
#include <jni.h>

#include <string_view>
#include <type_traits>

#include "engine/java/JavaBridge.h"
#include "engine/platform/OpenedLibraries.h"

static_assert(eng::kThisPlatform == eng::Platform::Android);
static_assert(std::string_view(eng::kOpenedLibraries.curl) ==
              std::string_view(eng::openedLibrariesOf(eng::Platform::Android).curl));
static_assert(std::string_view(eng::kOpenedLibraries.mixer) ==
              std::string_view(eng::openedLibrariesOf(eng::Platform::Android).mixer));
// The bridge names the VM type without jni.h; it has to be the one jni.h declares.
static_assert(std::is_same_v<JavaVMHandle, JavaVM>);
