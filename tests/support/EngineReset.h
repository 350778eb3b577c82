#pragma once
// The one reset of the engine for tests: every service of the engine context back as a fresh
// start would have it (the director, the release pool, the texture cache, the animation data,
// audio, the store, the file settings, HTTP, the Java host), in the order the program tears them
// down. A fixture that means a service to survive the reset names it, so that it is seen:
//     testing_support::resetEngine({eng::EngineService::FileUtils});

#include <initializer_list>

#include "engine/base/EngineContext.h"

namespace testing_support {

inline void resetEngine(std::initializer_list<eng::EngineService> keep = {}) {
    eng::EngineContext::current().reset(eng::EngineContext::ResetOptions{{keep}});
}

}  // namespace testing_support
