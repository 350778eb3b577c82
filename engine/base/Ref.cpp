#include "engine/base/Ref.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

#ifndef NDEBUG
// Never destroyed: objects may still go at exit, after every other static.
struct LiveObjects {
    std::mutex mutex;
    std::unordered_set<const Ref*> objects;
};

LiveObjects& liveObjects() {
    static auto* live = new LiveObjects;
    return *live;
}
#endif

void reportOverRelease(const Ref* object, const char* state) {
    log("Ref::release: object %p released more often than retained (%s)",
        static_cast<const void*>(object), state);
#ifndef NDEBUG
    std::abort();
#endif
}

}  // namespace

Ref::Ref() {
#ifndef NDEBUG
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    live.objects.insert(this);
#endif
}

Ref::~Ref() {
#ifndef NDEBUG
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    live.objects.erase(this);
#endif
}

bool Ref::isLive([[maybe_unused]] const Ref* object) {
#ifndef NDEBUG
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    return live.objects.count(object) != 0;
#else
    return false;
#endif
}

void Ref::release() {
#ifndef NDEBUG
    // Checked before the count is touched: a freed object's memory is never read.
    if (!isLive(this)) {
        reportOverRelease(this, "already freed");
        return;
    }
#endif
    int before = referenceCount_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) {
        // The object is alive until its destructor ends; a release from inside it (a cycle of
        // handles) finds this mark instead of deleting it a second time.
        referenceCount_.store(kDestroyingMark, std::memory_order_relaxed);
        delete this;
    } else if (before <= 0) {
        referenceCount_.fetch_add(1, std::memory_order_relaxed);
        reportOverRelease(this,
                          before < kDestroyingMark / 2 ? "being destroyed" : "count below one");
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

}  // namespace eng
