#pragma once
// The trace's "scene" lines: the running scene's name, written the first time and whenever the
// director has changed scenes since the last one written.

#include <cstdint>

#include "shell/TraceWriter.h"

namespace shell {

class SceneTrace {
public:
    void writeIfChanged(TraceWriter& trace);

private:
    std::uint64_t lastChange_ = 0;
    bool written_ = false;
};

}  // namespace shell
