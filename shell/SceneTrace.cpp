/*
 * Adds a scene line to the trace when the director's change count has moved.
 */
#include "shell/SceneTrace.h"

#include "engine/scene/Director.h"
#include "shell/StateCollector.h"

namespace shell {

void SceneTrace::writeIfChanged(TraceWriter& trace) {
    const std::uint64_t changes = eng::Director::instance().getSceneChangeCount();
    // `written_` lets the first call through even at count 0.
    if (written_ && changes == lastChange_) return;
    written_ = true;
    lastChange_ = changes;
    trace.scene(runningSceneName());
}

}  // namespace shell
