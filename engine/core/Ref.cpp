#include "engine/core/Ref.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"

namespace eng {

void Ref::release() {
    if (referenceCount_ <= 0) {
        // Releasing a dead object would be a double free; say so instead of crashing later.
        log("Ref::release: object %p released more often than retained", static_cast<void*>(this));
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

}  // namespace eng
