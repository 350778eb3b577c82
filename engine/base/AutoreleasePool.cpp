/*
 * Holds references and releases each once per addObject() call when drain() runs. The pool belongs
 * to the current EngineContext, whose reset drains it and whose teardown deletes it.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/EngineContext.h"
#include "engine/base/Ref.h"

namespace eng {

AutoreleasePool& AutoreleasePool::instance() {
    return EngineContext::current().service<AutoreleasePool>(
        EngineService::AutoreleasePool, [] { return new AutoreleasePool; },
        [](AutoreleasePool& pool) { pool.drain(); }, [](AutoreleasePool* pool) { delete pool; });
}

AutoreleasePool::~AutoreleasePool() {
    drain();
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors auto-release others: loop until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Swapping first lets addObject() grow objects_ during the loop without invalidating the
        // iteration; contains() no longer finds the batch.
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
