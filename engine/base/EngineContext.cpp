#include "engine/base/EngineContext.h"

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace eng {

namespace {

std::atomic<EngineContext*> currentContext{nullptr};

// The statics the services still use while they go (the main-thread queue, the log's sink) are
// made before any context, so that they are destroyed after it at exit.
void makeSharedStaticsFirst() {
    pendingMainThreadTasks();
    setLogSink(setLogSink(nullptr));
}

}  // namespace

const char* engineServiceName(EngineService service) {
    switch (service) {
        case EngineService::KeyValueStore:
            return "key-value store";
        case EngineService::AudioEngine:
            return "audio engine";
        case EngineService::Director:
            return "director";
        case EngineService::ArmatureDataManager:
            return "animation data";
        case EngineService::TextureCache:
            return "texture cache";
        case EngineService::HttpClient:
            return "HTTP client";
        case EngineService::JavaHostRegistry:
            return "Java host registry";
        case EngineService::AutoreleasePool:
            return "release pool";
        case EngineService::FileUtils:
            return "file utilities";
        case EngineService::Count:
            break;
    }
    return "unknown service";
}

EngineContext::EngineContext() {
    makeSharedStaticsFirst();
    previous_ = currentContext.exchange(this);
}

EngineContext::~EngineContext() {
    tearDown();
    EngineContext* self = this;
    if (!currentContext.compare_exchange_strong(self, previous_)) {
        log("EngineContext: a context went while a later one was still current; that one stays");
    }
}

EngineContext& EngineContext::current() {
    if (EngineContext* context = currentContext.load(std::memory_order_acquire)) return *context;
    // A program that made none (a tool, a test program): its own, torn down at exit. Made under
    // a lock of its own, as the function-local statics were.
    makeSharedStaticsFirst();
    static EngineContext processContext;
    if (EngineContext* context = currentContext.load(std::memory_order_acquire)) return *context;
    return processContext;
}

EngineContext* EngineContext::existing() {
    return currentContext.load(std::memory_order_acquire);
}

bool EngineContext::has(EngineService service) const {
    return slots_[static_cast<std::size_t>(service)].object.load() != nullptr;
}

void EngineContext::reset(const ResetOptions& options) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(EngineService::Count); ++i) {
        const auto which = static_cast<EngineService>(i);
        bool kept = false;
        for (EngineService k : options.keep) kept = kept || k == which;
        if (kept) continue;
        Slot& slot = slots_[i];
        // Not made yet: it would start fresh anyway.
        if (void* object = slot.object.load()) slot.reset(object);
    }
}

void EngineContext::tearDown() {
    // A service may ask for one already gone while it goes (a node's destructor asking for the
    // director): that one is made again and torn down on the next pass.
    for (int pass = 0; pass < 3; ++pass) {
        bool any = false;
        for (std::size_t i = 0; i < static_cast<std::size_t>(EngineService::Count); ++i) {
            Slot& slot = slots_[i];
            void* object = slot.object.load();
            if (!object) continue;
            any = true;
            if (pass > 0) {
                log("EngineContext: the %s was used again while the engine shut down",
                    engineServiceName(static_cast<EngineService>(i)));
            }
            // Still reachable while it goes, for the destructors it runs.
            slot.destroy(object);
            slot.object.store(nullptr);
            if (tearDownObserver_) tearDownObserver_(static_cast<EngineService>(i));
        }
        if (!any) return;
    }
}

}  // namespace eng
