#include "engine/core/Ref.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"

namespace eng {

void Ref::release() {
    int before = referenceCount_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) {
        delete this;
    } else if (before <= 0) {
        // Releasing a dead object would be a double free; say so instead of crashing later.
        referenceCount_.fetch_add(1, std::memory_order_relaxed);
        log("Ref::release: object %p released more often than retained", static_cast<void*>(this));
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

}  // namespace eng
